// Paged TSV export: the file format, the paged builder and a view's runner with its footer control.
export * from "./tsv";
export * from "./tsvExport";
export * from "./useTsvExport";
export { default as ExportControl } from "./ExportControl.vue";
