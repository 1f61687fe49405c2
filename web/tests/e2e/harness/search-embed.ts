// Test-only page: embeds the file search in a dialog the way the content search and the content
// rules do, against the server named in the address (`?api=<base url>`).
import { createApp } from "vue";
import ElementPlus from "element-plus";
import "element-plus/dist/index.css";
import { i18n } from "@/locales";
import SearchEmbedHarness from "./SearchEmbedHarness.vue";

const app = createApp(SearchEmbedHarness);
app.config.globalProperties.$apiBaseUrl = new URLSearchParams(location.search).get("api") ?? "";
app.use(ElementPlus).use(i18n).mount("#app");
