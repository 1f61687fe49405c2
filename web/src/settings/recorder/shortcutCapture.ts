// What the in-app shortcut recorder stores for a key press: exactly what the shortcut matcher will
// compare, so that pressing the recorded keys again always fires the action. Keys outside the
// matcher's code table (the number pad, IntlBackslash and the like) are therefore stored by their
// key value, and on a Mac Command is stored as "ctrl" and Control as "meta".
import { eventKeyName, pressedModifiers } from "@/shared/shortcuts";
import { MODIFIER_ORDER, type KeyCapture, type KeyPress } from "./hotKeyText";

export function shortcutCaptureFromEvent(event: KeyPress, isMac: boolean): KeyCapture {
  const held = pressedModifiers(event, isMac);
  return { key: eventKeyName(event), modifiers: MODIFIER_ORDER.filter((modifier) => held[modifier]) };
}
