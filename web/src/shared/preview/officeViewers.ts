import { defineAsyncComponent, type Component } from "vue";
import { withOwnDownload } from "./officeDownload";
import { loadPdfViewer } from "./pdfViewer";
import { withDrawnReleased } from "./releaseDrawn";
import type { PreviewType } from "./types";
import { catchViewerFailuresOnce } from "./viewerFailures";
import { withWindowListenersReleased } from "./windowListeners";

type OfficeType = Extract<PreviewType, "office-docx" | "office-excel" | "office-pptx" | "office-pdf">;

// The viewers are large; each is fetched only when a file of its kind is first previewed. Every one of
// them reads a copy of its file whose download starts with the preview (officeDownload.ts).
const loaders: Record<OfficeType, () => Promise<Component>> = {
  // Word and PowerPoint draw the document's own markup and styles: in a frame of their own.
  "office-docx": () =>
    Promise.all([
      import("@vue-office/docx"),
      import("@vue-office/docx/lib/index.css?inline"),
      import("./isolatedViewer"),
    ]).then(([viewer, css, { inIsolatedFrame }]) =>
      inIsolatedFrame(withOwnDownload(viewer.default as unknown as Component), css.default),
    ),
  "office-excel": () =>
    Promise.all([import("@vue-office/excel"), import("@vue-office/excel/lib/index.css")]).then(([viewer]) =>
      withOwnDownload(withWindowListenersReleased(viewer.default as unknown as Component)),
    ),
  "office-pptx": () =>
    Promise.all([import("@vue-office/pptx"), import("./isolatedViewer")]).then(
      ([viewer, { inIsolatedFrame }]) =>
        inIsolatedFrame(withOwnDownload(viewer.default as unknown as Component), ""),
    ),
  "office-pdf": loadPdfViewer,
};

const viewers = Object.fromEntries(
  Object.entries(loaders).map(([type, loader]) => [
    type,
    withDrawnReleased(
      defineAsyncComponent(() => {
        catchViewerFailuresOnce();
        return loader();
      }),
    ),
  ]),
) as Record<OfficeType, Component>;

export function isOfficeType(type: PreviewType): type is OfficeType {
  return type in viewers;
}

export function officeViewerFor(type: OfficeType): Component {
  return viewers[type];
}
