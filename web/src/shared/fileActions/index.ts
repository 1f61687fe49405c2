// Shared file actions: open, open as administrator, show in folder, download, server clipboard
// copy and cut, and the local metadata copy.
export * from "./paths";
export * from "./metaData";
export * from "./requests";
export * from "./clipboard";
export * from "./useFileActions";
