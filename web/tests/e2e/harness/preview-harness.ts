// Test-only page: mounts the preview dialog the way a view embeds it, against the server and files
// named in the address (`?api=<base url>&files=<JSON FileInfo list>`).
import { createApp } from "vue";
import ElementPlus from "element-plus";
import "element-plus/dist/index.css";
import { i18n } from "@/locales";
import type { FileInfo } from "@/shared/preview";
import PreviewList from "./preview-list.vue";

const params = new URLSearchParams(location.search);
const files = JSON.parse(params.get("files") ?? "[]") as FileInfo[];

const app = createApp(PreviewList, { files });
app.config.globalProperties.$apiBaseUrl = params.get("api") ?? "";
app.use(ElementPlus).use(i18n).mount("#app");
