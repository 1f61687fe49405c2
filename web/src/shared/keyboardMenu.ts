// Keys of a row menu opened from the keyboard, and where typed keys belong to a field instead.

export interface KeyboardMenu {
  moveHighlight(delta: -1 | 1): void;
  runHighlighted(): void;
  close(): void;
}

/**
 * A keyboard-opened menu reads the keys directly, whatever the modifiers: the arrows up and down
 * move the highlight, Enter runs it and ArrowLeft closes the menu. Answers whether the key was one
 * of these (it is then consumed).
 */
export function handleKeyboardMenuKey(event: KeyboardEvent, menu: KeyboardMenu): boolean {
  switch (event.key) {
    case "ArrowUp":
    case "ArrowDown":
      menu.moveHighlight(event.key === "ArrowUp" ? -1 : 1);
      break;
    case "Enter":
      menu.runHighlighted();
      break;
    case "ArrowLeft":
      menu.close();
      break;
    default:
      return false;
  }
  event.preventDefault();
  return true;
}

/** Whether keys typed into `element` edit text: a form field, or any editable content (an
 * editable element's children included, whatever value its attribute has). */
export function isTextField(element: Element | null): boolean {
  if (!element) return false;
  if (["INPUT", "TEXTAREA", "SELECT"].includes(element.tagName)) return true;
  return (element as HTMLElement).isContentEditable === true;
}
