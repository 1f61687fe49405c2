export { default as FilePreview } from "./FilePreview.vue";
export type { FileInfo, PreviewType } from "./types";
