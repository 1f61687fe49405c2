import { defineComponent, h, markRaw, onBeforeUnmount, shallowRef, type Component } from "vue";
import type { PDFDocumentLoadingTask, PDFWorker } from "pdfjs-dist";
import { takeOfficeDownload } from "./officeDownload";
import { releasingWorker } from "./releasingWorker";

type PdfLibrary = typeof import("pdfjs-dist");
type GetDocument = PdfLibrary["getDocument"];

declare global {
  interface Window {
    /** pdf.js as the PDF viewer looks for it; when present the viewer loads no copy of its own. */
    pdfjsLib?: PdfLibrary;
  }
}

// The build copies pdf.js's character maps under this folder of the program's own assets
// (build-plugins/pdfCharacterMaps.ts); the viewer would otherwise fetch them from the internet.
const pdfAssets = `${import.meta.env.BASE_URL}pdfjs/`;

/** The documents each preview's worker has been asked to open, so that closing the preview ends them. */
const tasksOf = new WeakMap<PDFWorker, Set<PDFDocumentLoadingTask>>();

/**
 * Gives the viewer the program's pdf.js, whose worker runs from a file of the program's own assets,
 * where the viewer's own copy ran from a data: address of a script made for the occasion. The
 * documents opened are recorded under their worker.
 */
function installLibrary(pdfjs: PdfLibrary, workerSrc: string): PdfLibrary {
  if (window.pdfjsLib) return window.pdfjsLib;
  pdfjs.GlobalWorkerOptions.workerSrc = workerSrc;
  const getDocument: GetDocument = (source) => {
    const task = pdfjs.getDocument(source);
    const worker = typeof source === "object" && "worker" in source ? source.worker : undefined;
    if (worker) tasksOf.get(worker)?.add(task);
    return task;
  };
  window.pdfjsLib = { ...pdfjs, getDocument };
  return window.pdfjsLib;
}

/**
 * The viewer of one preview. Its worker starts at once, while the file is still on its way, and the
 * file, whose download started with the preview, is handed to pdf.js as bytes, so pdf.js reads no
 * address of its own. Closing or replacing the preview ends all of it: the download, every document
 * opened and the worker; a document still loading then is never drawn, and the viewer's late events
 * reach no one.
 */
function pdfViewerWith(viewer: Component, pdfjs: PdfLibrary): Component {
  return defineComponent({
    inheritAttrs: false,
    props: { src: { type: String, required: true } },
    emits: ["rendered", "error"],
    setup(props, { attrs, emit }) {
      // The worker is made here, not by pdf.js, so that closing can end it at once: pdf.js ends a
      // worker destroyed before it has started only once it answers, and WebKit's workers spent
      // many seconds of a core and hundreds of MB starting, left to run on after the close.
      const thread = releasingWorker(new Worker(pdfjs.GlobalWorkerOptions.workerSrc, { name: "pdf" }));
      const worker = markRaw(new pdfjs.PDFWorker({ port: thread as never }));
      const tasks = new Set<PDFDocumentLoadingTask>();
      tasksOf.set(worker, tasks);
      const options = shallowRef<Record<string, unknown>>();
      // Started with the preview, while this code was still loading.
      const download = takeOfficeDownload(props.src);
      let ended = false;

      const report = (failure: unknown) => {
        if (!ended) emit("error", failure);
      };
      download.file
        .then(async (file) => {
          const data = new Uint8Array(await file.arrayBuffer());
          // The character maps are read by the page, from the program's own assets, as before. The
          // glyphs of the fonts the document carries are drawn from the outlines pdf.js reads, not
          // from those fonts loaded into the page: loaded, and taken out again at the close, they
          // still left WebKitGTK's web process about 0.2 MB larger for the session with every PDF
          // previewed; the outlines leave nothing and draw the page as fast (the fonts it names
          // without carrying them are the system's: build-plugins/pdfViewerScripts.ts). The
          // outlines are drawn from their figures, never turned into script: a document's font
          // data could otherwise write script of its own into the page.
          if (!ended)
            options.value = markRaw({
              data,
              worker,
              useWorkerFetch: false,
              disableFontFace: true,
              isEvalSupported: false,
            });
        })
        .catch(report);

      onBeforeUnmount(() => {
        ended = true;
        download.abort();
        for (const task of tasks) void task.destroy();
        tasks.clear();
        worker.destroy();
        thread.terminate();
      });
      // Until the bytes are there the viewer is given no address, and shows itself empty.
      return () =>
        h(viewer, {
          ...attrs,
          staticFileUrl: pdfAssets,
          src: options.value ? props.src : undefined,
          options: options.value,
          onRendered: () => {
            if (!ended) emit("rendered");
          },
          onError: report,
        });
    },
  });
}

export async function loadPdfViewer(): Promise<Component> {
  const [viewer, pdfjs, worker] = await Promise.all([
    import("@vue-office/pdf"),
    import("pdfjs-dist"),
    import("pdfjs-dist/build/pdf.worker.min.js?url"),
  ]);
  return pdfViewerWith(viewer.default as unknown as Component, installLibrary(pdfjs, worker.default));
}
