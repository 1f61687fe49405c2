// Test-only page: the shared search services as a view embeds them (row actions, history, presets,
// export), against the server and rows named in the address (`?api=<base url>&rows=<JSON rows>`).
import { createApp } from "vue";
import ElementPlus from "element-plus";
import "element-plus/dist/index.css";
import type { ResultRow } from "@/app/api";
import { i18n } from "@/locales";
import SharedServicesHarness from "./SharedServicesHarness.vue";

const params = new URLSearchParams(location.search);
const rows = JSON.parse(params.get("rows") ?? "[]") as ResultRow[];

createApp(SharedServicesHarness, { baseUrl: params.get("api") ?? "", rows })
  .use(ElementPlus)
  .use(i18n)
  .mount("#app");
