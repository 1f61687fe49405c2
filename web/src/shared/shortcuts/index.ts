// Keyboard shortcuts of the search views: the built-in table, the page-wide registry with the
// user's overrides, a view's live map, and the guard that silences a view while an overlay is open.

export * from "./defaults";
export {
  PUNCTUATION_CODES,
  eventKeyName,
  isMacPlatform,
  modifierLabel,
  physicalKeyName,
  pressedModifiers,
  type ShortcutKeyEvent,
} from "./keys";
export type { ShortcutOverrides, StoredBinding } from "./overridesFile";
export * from "./registry";
export * from "./useKeyboardShortcuts";
export * from "./overlayGuard";
export { focusedControlOwnsKey } from "./focusedControl";
