/**
 * The office viewers' libraries start work they never wait for (the presentation viewer reads a
 * slide master in a promise nobody holds, which fails on a LibreOffice file without default text
 * styles), so some of their failures reach the page as uncaught errors and rejections, though the
 * file is still shown. Those are told apart from the client's own by the script they come from:
 * the build names each library's chunk after it, and such a failure is logged and kept from the page.
 */

/** The chunk name the build gives each viewer library, and what the log calls it. */
const VIEWER_LIBRARIES = [
  { module: "@vue-office/docx", chunk: "word-viewer", label: "Word viewer" },
  { module: "@vue-office/excel", chunk: "spreadsheet-viewer", label: "spreadsheet viewer" },
  { module: "@vue-office/pptx", chunk: "presentation-viewer", label: "presentation viewer" },
  { module: "@vue-office/pdf", chunk: "pdf-viewer", label: "PDF viewer" },
  { module: "pdfjs-dist", chunk: "pdf-library", label: "PDF viewer" },
] as const;

/** The chunk name for a module the build made a chunk of, when it is one of the viewer libraries. */
export function viewerChunkName(moduleId: string | null | undefined): string | undefined {
  const path = moduleId?.replace(/\\/g, "/") ?? "";
  return VIEWER_LIBRARIES.find(({ module }) => path.includes(`/node_modules/${module}/`))?.chunk;
}

// A script address of a built viewer chunk: `.../word-viewer.<hash>.js`.
const CHUNK_ADDRESS = new RegExp(
  `/(${VIEWER_LIBRARIES.map(({ chunk }) => chunk).join("|")})\\.[\\w-]+\\.js\\b`,
);

/** Which viewer's code a failure was raised in, from its script address or its stack. */
export function viewerOf(failure: unknown, scriptAddress = ""): string | undefined {
  const stack = failure instanceof Error ? (failure.stack ?? "") : "";
  const chunk = CHUNK_ADDRESS.exec(scriptAddress)?.[1] ?? CHUNK_ADDRESS.exec(stack)?.[1];
  return VIEWER_LIBRARIES.find((library) => library.chunk === chunk)?.label;
}

function logFailure(log: Pick<Console, "error">, viewer: string, failure: unknown): void {
  log.error(`The ${viewer} failed on part of a file it still shows:`, failure);
}

/**
 * Catches, for as long as the page lives, the viewers' uncaught errors and rejections: each is
 * logged on the console and goes no further. Every other failure reaches the page as before.
 * Returns the stop.
 */
export function catchViewerFailures(
  target: Window = window,
  log: Pick<Console, "error"> = console,
): () => void {
  const onRejection = (event: PromiseRejectionEvent) => {
    const viewer = viewerOf(event.reason);
    if (!viewer) return;
    event.preventDefault();
    logFailure(log, viewer, event.reason);
  };
  const onError = (event: ErrorEvent) => {
    const viewer = viewerOf(event.error, event.filename);
    if (!viewer) return;
    event.preventDefault();
    logFailure(log, viewer, event.error ?? event.message);
  };
  target.addEventListener("unhandledrejection", onRejection);
  target.addEventListener("error", onError);
  return () => {
    target.removeEventListener("unhandledrejection", onRejection);
    target.removeEventListener("error", onError);
  };
}

let catching = false;

/** Starts catching once, when the first viewer loads; later calls do nothing. */
export function catchViewerFailuresOnce(): void {
  if (catching) return;
  catching = true;
  catchViewerFailures();
}
