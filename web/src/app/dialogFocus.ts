// Where the focus goes when a dialog opens. The component library's dialogs focus their own box, so
// typed keys went nowhere until the user clicked a field; this moves the focus on to the dialog's
// first field, else its first control. Closing a dialog already gives the focus back to what opened it.
//
// API: followDialogFocus(doc) -> stop()   one listener for every dialog of the page

const DIALOG_BOX = ".el-dialog";
const FIELD = "input:not([type='hidden']):not([disabled]), textarea:not([disabled]), select:not([disabled])";
const CONTROL = [
  FIELD,
  "button:not([disabled])",
  "a[href]",
  "[tabindex]:not([tabindex='-1'])",
  "[contenteditable='true']",
].join(",");

function isShown(element: Element): boolean {
  return element.getClientRects().length > 0 && window.getComputedStyle(element).visibility !== "hidden";
}

function firstShown(root: Element, selector: string): HTMLElement | undefined {
  return [...root.querySelectorAll<HTMLElement>(selector)].find(isShown);
}

/** The dialog's first field, else the first control of its body, else of its footer. */
export function dialogStartElement(dialog: Element): HTMLElement | undefined {
  const body = dialog.querySelector(".el-dialog__body") ?? dialog;
  return (
    firstShown(body, FIELD) ??
    firstShown(body, CONTROL) ??
    firstShown(dialog.querySelector(".el-dialog__footer") ?? body, CONTROL)
  );
}

export function followDialogFocus(doc: Document): () => void {
  const onFocusIn = (event: FocusEvent) => {
    const target = event.target;
    // Only the box itself taking the focus as it opens, from outside: a field the user chose inside
    // it stays chosen, and the box taking the focus back from its own field is left alone.
    if (!(target instanceof Element) || !target.matches(DIALOG_BOX)) return;
    const from = event.relatedTarget;
    if (from instanceof Node && target.contains(from)) return;
    dialogStartElement(target)?.focus();
  };
  doc.addEventListener("focusin", onFocusIn);
  return () => doc.removeEventListener("focusin", onFocusIn);
}
