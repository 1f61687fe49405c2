/**
 * Hands every key pressed in a frame's document on to the client as if pressed on the frame
 * element, so the views' own keys (Escape closing the preview) still work while the focus is in
 * the frame; a key the client takes stays taken. The frame runs no script, so its document gets
 * the page's listener only because both share an origin.
 */
export function forwardKeys(frameDocument: Document, frame: HTMLIFrameElement): void {
  frameDocument.addEventListener("keydown", (event) => {
    const copy = new KeyboardEvent("keydown", {
      key: event.key,
      code: event.code,
      location: event.location,
      repeat: event.repeat,
      ctrlKey: event.ctrlKey,
      shiftKey: event.shiftKey,
      altKey: event.altKey,
      metaKey: event.metaKey,
      bubbles: true,
      cancelable: true,
    });
    if (!frame.dispatchEvent(copy)) event.preventDefault();
  });
}
