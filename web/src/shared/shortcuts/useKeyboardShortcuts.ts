// A view's live shortcut map over the page-wide registry.
//
// API: useKeyboardShortcuts(viewName = "global") -> {
//   shortcuts            ComputedRef<Record<action, ShortcutBinding>> (global actions, then the view's)
//   matchShortcut(event, action) -> boolean   never for a key the focused control uses itself
//   formatShortcut(action) -> string     "Ctrl + ←"; "" for an action without a binding
//   getShortcutParts(action) -> string[]
// }

import { computed } from "vue";
import { focusedControlOwnsKey } from "./focusedControl";
import type { ShortcutKeyEvent } from "./keys";
import { shortcutRegistry, type ShortcutRegistry } from "./registry";

export function useKeyboardShortcuts(viewName = "global", registry: ShortcutRegistry = shortcutRegistry) {
  // Read storage outside the computed so that loading is not a side effect of rendering.
  registry.viewShortcuts(viewName);
  const shortcuts = computed(() => registry.viewShortcuts(viewName));

  const getShortcutParts = (action: string) => registry.shortcutToParts(shortcuts.value[action]);

  return {
    shortcuts,
    // One rule for every view: Enter on a focused button presses the button, whatever it is bound to.
    matchShortcut: (event: ShortcutKeyEvent & { target?: EventTarget | null }, action: string) =>
      !focusedControlOwnsKey(event) && registry.matches(shortcuts.value[action], event),
    formatShortcut: (action: string) => getShortcutParts(action).join(" + "),
    getShortcutParts,
  };
}
