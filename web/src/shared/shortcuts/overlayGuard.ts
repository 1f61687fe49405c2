// Keeps a view's document-level shortcuts out of the way of its dialogs, drop-downs and message boxes:
// while one is open, or when the key comes from inside one, Escape and Enter belong to the overlay
// (close / confirm) and must neither reset the view nor act on its selected row.
//
// API: isShortcutBlocked(event, viewRoot?) -> boolean
//   viewRoot: the element the view is drawn in. An overlay that contains it (a dialog that embeds the
//   view) does not block it; every other open overlay does.

const OVERLAY_SELECTOR = [
  ".el-overlay",
  ".el-dialog",
  ".el-message-box",
  ".el-dropdown__popper",
  ".el-select__popper",
  ".el-select-dropdown",
  ".el-picker__popper",
  ".el-cascader__dropdown",
  ".el-autocomplete__popper",
  ".el-popover",
  "[role='dialog']",
  "[aria-modal='true']",
].join(",");

function isDisplayed(element: Element): boolean {
  if (element.getAttribute("aria-hidden") === "true") return false;
  for (let node: Element | null = element; node; node = node.parentElement) {
    const style = window.getComputedStyle(node);
    if (style.display === "none" || style.visibility === "hidden") return false;
  }
  return true;
}

const embedsView = (overlay: Element, viewRoot: Element | null | undefined) =>
  viewRoot ? overlay.contains(viewRoot) : false;

export function isShortcutBlocked(event: Event, viewRoot?: Element | null): boolean {
  const target = event.target instanceof Element ? event.target : null;
  const ownOverlay = target?.closest(OVERLAY_SELECTOR);
  if (ownOverlay && !embedsView(ownOverlay, viewRoot)) return true;
  return [...document.querySelectorAll(OVERLAY_SELECTOR)].some(
    (overlay) => !embedsView(overlay, viewRoot) && isDisplayed(overlay),
  );
}
