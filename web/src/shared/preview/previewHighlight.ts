import { highlightInSlices } from "./slicedHighlight";
import { createWorkerHighlight } from "./workerHighlight";
import { releasingWorker } from "./releasingWorker";

/** The page's one highlighting worker, started by the first code preview. */
export const highlightRows = createWorkerHighlight({
  createWorker: () =>
    releasingWorker(
      new Worker(new URL("./highlight.worker.ts", import.meta.url), {
        type: "module",
        name: "preview-highlight",
      }),
    ),
  fallback: highlightInSlices,
});
