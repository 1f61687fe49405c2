// The built-in keyboard-shortcut table: every view's actions, in the order the registry lists them.

export type ShortcutModifier = "ctrl" | "alt" | "shift" | "meta";

export const SHORTCUT_MODIFIERS: readonly ShortcutModifier[] = ["ctrl", "alt", "shift", "meta"];

export interface ShortcutBinding {
  key: string;
  modifiers: string[];
  /** Message key of the action ("shortcut.copy"); only the built-in table carries it. */
  description?: string;
}

export const SHORTCUT_VIEWS = [
  "global",
  "search",
  "contentSearch",
  "quickLauncher",
  "launcherPanel",
] as const;
export type ShortcutViewName = (typeof SHORTCUT_VIEWS)[number];

/** One default per action; every view that has the action uses it. */
const ACTION_DEFAULTS: Record<string, Omit<ShortcutBinding, "description">> = {
  escape: { key: "Escape", modifiers: [] },
  focusSearch: { key: "/", modifiers: ["alt"] },
  openItem: { key: "Enter", modifiers: [] },
  prevPage: { key: "ArrowLeft", modifiers: ["ctrl"] },
  nextPage: { key: "ArrowRight", modifiers: ["ctrl"] },
  navigateUp: { key: "ArrowUp", modifiers: [] },
  navigateDown: { key: "ArrowDown", modifiers: [] },
  openMenu: { key: "ArrowRight", modifiers: [] },
  closeMenu: { key: "ArrowLeft", modifiers: [] },
  toggleAdvanced: { key: "`", modifiers: ["ctrl"] },
  preview: { key: " ", modifiers: [] },
  locateFile: { key: "Enter", modifiers: ["ctrl"] },
  copy: { key: "c", modifiers: ["ctrl"] },
  cut: { key: "x", modifiers: ["ctrl"] },
  pageUp: { key: "PageUp", modifiers: ["alt"] },
  pageDown: { key: "PageDown", modifiers: ["alt"] },
  togglePlugin1: { key: "1", modifiers: ["alt"] },
  togglePlugin2: { key: "2", modifiers: ["alt"] },
  togglePlugin3: { key: "3", modifiers: ["alt"] },
  cycleKind: { key: "4", modifiers: ["alt"] },
  prevGroup: { key: "1", modifiers: ["alt"] },
  nextGroup: { key: "2", modifiers: ["alt"] },
};

const LIST_ACTIONS = ["navigateUp", "navigateDown", "openMenu", "closeMenu"];
const PAGING_ACTIONS = ["prevPage", "nextPage"];
const ROW_ACTIONS = ["locateFile", "copy", "cut"];
const ALT_PAGING_ACTIONS = ["pageUp", "pageDown"];
const FORM_TOGGLES = ["togglePlugin1", "togglePlugin2", "togglePlugin3", "cycleKind"];

const VIEW_ACTIONS: Record<ShortcutViewName, string[]> = {
  global: ["escape"],
  search: [
    "focusSearch",
    "openItem",
    ...PAGING_ACTIONS,
    ...LIST_ACTIONS,
    "toggleAdvanced",
    "preview",
    ...ROW_ACTIONS,
    ...ALT_PAGING_ACTIONS,
    ...FORM_TOGGLES,
  ],
  contentSearch: [
    "focusSearch",
    "openItem",
    ...PAGING_ACTIONS,
    ...LIST_ACTIONS,
    "toggleAdvanced",
    "preview",
    ...ROW_ACTIONS,
    ...ALT_PAGING_ACTIONS,
  ],
  quickLauncher: [
    "focusSearch",
    "openItem",
    ...PAGING_ACTIONS,
    ...LIST_ACTIONS,
    "preview",
    ...ROW_ACTIONS,
    ...ALT_PAGING_ACTIONS,
    ...FORM_TOGGLES,
  ],
  launcherPanel: ["openItem", ...LIST_ACTIONS, "preview", ...ROW_ACTIONS, "prevGroup", "nextGroup"],
};

function viewTable(actions: string[]): Record<string, ShortcutBinding> {
  return Object.fromEntries(
    actions.map((action) => [
      action,
      {
        ...ACTION_DEFAULTS[action],
        modifiers: [...ACTION_DEFAULTS[action].modifiers],
        description: `shortcut.${action}`,
      },
    ]),
  );
}

export const DEFAULT_SHORTCUTS: Record<
  ShortcutViewName,
  Record<string, ShortcutBinding>
> = Object.fromEntries(SHORTCUT_VIEWS.map((view) => [view, viewTable(VIEW_ACTIONS[view])])) as Record<
  ShortcutViewName,
  Record<string, ShortcutBinding>
>;

export function isShortcutView(name: string): name is ShortcutViewName {
  return (SHORTCUT_VIEWS as readonly string[]).includes(name);
}
