import type { MarkupStep, MarkupSteps } from "./markup";
import { nextTask } from "./nextTask";

const FRAME_STYLE = [
  "body{margin:16px;font-family:system-ui,sans-serif;line-height:1.5;overflow-wrap:anywhere}",
  "pre{white-space:pre-wrap}",
  "img{max-width:100%}",
].join("");

/**
 * The empty document of the sandboxed frame that shows cleaned markup, filled by the page once
 * loaded. Links open a new browsing context, so a click never replaces the preview or the application.
 */
export function frameDocument(dark: boolean): string {
  const scheme = dark ? "dark" : "light";
  return (
    `<!DOCTYPE html><html><head><meta charset="utf-8"><base target="_blank">` +
    `<style>:root{color-scheme:${scheme}}${FRAME_STYLE}</style></head><body></body></html>`
  );
}

/** Follows the application's theme without a new document, which would lose what was appended. */
export function setFrameScheme(document: Document, dark: boolean): void {
  document.documentElement.style.colorScheme = dark ? "dark" : "light";
}

/** Applies one step where the document stands: `open` holds the elements being filled, innermost last. */
export function applyStep(step: MarkupStep, open: Element[]): void {
  const parent = open[open.length - 1];
  if (step.kind === "append") parent.append(step.nodes);
  else if (step.kind === "open") {
    parent.append(step.element);
    open.push(step.element);
  } else if (open.length > 1) open.pop();
}

export interface FillCallbacks {
  /** The first step is shown (or the document has none). */
  onShown(): void;
  onError(failure: unknown): void;
}

/**
 * Fills `body` with the document a step per task: cleaning, appending and laying out one part at a
 * time, so that no long document holds the page, and its beginning shows at once. Returns the stop,
 * which also ends the steps' own work.
 */
export function fillFrame(
  body: HTMLElement,
  steps: MarkupSteps,
  { onShown, onError }: FillCallbacks,
): () => void {
  const iterator = steps[Symbol.asyncIterator]();
  const open: Element[] = [body];
  let stopped = false;
  let shown = false;
  const show = () => {
    if (shown || stopped) return;
    shown = true;
    onShown();
  };
  void (async () => {
    try {
      for (;;) {
        const { value, done } = await iterator.next();
        if (stopped || done) break;
        applyStep(value, open);
        // Laid out in this step's task: left to the next drawing, the layout of every step taken
        // since would add up in one.
        void body.offsetHeight;
        show();
        await nextTask();
        if (stopped) break;
      }
      show();
    } catch (failure) {
      if (!stopped) onError(failure);
    }
  })();
  return () => {
    stopped = true;
    void iterator.return?.(undefined);
  };
}
