import { createApp } from "vue";
import "element-plus/theme-chalk/base.css";
import "element-plus/theme-chalk/dark/css-vars.css";
import "./app/shell.css";
import App from "./app/App.vue";
import { API_BASE_URL_KEY, initialApiBaseUrl, installApiBaseUrl } from "./app/apiBaseUrl";
import { registerGlobalIcons } from "./app/icons";
import { createAppRouter } from "./app/router";
import { listenForStartupNavigate } from "./app/startupNavigate";
import { i18n } from "./locales";

const initialBaseUrl = initialApiBaseUrl(localStorage.getItem(API_BASE_URL_KEY), window.location.protocol);
const app = createApp(App);
installApiBaseUrl(app, initialBaseUrl);
const router = createAppRouter();
app.use(router);
app.use(i18n);
registerGlobalIcons(app);
app.mount("#app");
// Not awaited: it is in place before `App` registers its own listeners after the first version refresh.
void listenForStartupNavigate(router);
