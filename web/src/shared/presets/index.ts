// Search presets: the page-wide store, the drop-down button and the manager dialog.
export * from "./presetTypes";
export * from "./presetFiles";
export { generateUniqueName, PRESET_LIMIT } from "./presetList";
export * from "./presetStore";
export { formatPresetTime } from "./presetTime";
export { default as SearchPresetButton } from "./SearchPresetButton.vue";
export { default as PresetManageDialog } from "./PresetManageDialog.vue";
