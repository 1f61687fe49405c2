// Keys that the focused control uses for itself. Enter and Space press a button, follow a link, tick
// a box, flip a switch, pick a radio, tab or menu item and open a select; Space types a blank into
// a text field. A view's shortcut must never take such a key from the control: Enter on a focused
// "Export" exports, it does not open the selected row.
//
// API: focusedControlOwnsKey(event) -> boolean

import { isTextField } from "../keyboardMenu";
import type { ShortcutKeyEvent } from "./keys";

const CONTROL_TAGS = new Set(["BUTTON", "SELECT", "SUMMARY"]);
const CONTROL_INPUT_TYPES = new Set(["button", "submit", "reset", "image", "checkbox", "radio", "file"]);
const CONTROL_ROLES = new Set([
  "button",
  "link",
  "menuitem",
  "menuitemcheckbox",
  "menuitemradio",
  "checkbox",
  "switch",
  "radio",
  "tab",
  "option",
  "combobox",
  "listbox",
]);

function isPressableControl(element: Element): boolean {
  if (CONTROL_TAGS.has(element.tagName)) return true;
  if (element.tagName === "A" && element.hasAttribute("href")) return true;
  if (element instanceof HTMLInputElement && CONTROL_INPUT_TYPES.has(element.type)) return true;
  const role = element.getAttribute("role");
  return role !== null && CONTROL_ROLES.has(role.trim().toLowerCase());
}

/** The element a key press goes to: its target, or the focused element for events sent to the document. */
function keyTarget(event: ShortcutKeyEvent & { target?: EventTarget | null }): Element | null {
  if (event.target instanceof Element) return event.target;
  return typeof document !== "undefined" ? document.activeElement : null;
}

export function focusedControlOwnsKey(event: ShortcutKeyEvent & { target?: EventTarget | null }): boolean {
  const isSpace = event.code === "Space" || event.key === " ";
  const isEnter = event.key === "Enter";
  if (!isSpace && !isEnter) return false;
  const element = keyTarget(event);
  if (!element || element === document.body) return false;
  if (isPressableControl(element)) return true;
  return isSpace && isTextField(element);
}
