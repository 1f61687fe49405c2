import { defineAsyncComponent, defineComponent, h, type Component } from "vue";
import { withOwnDownload } from "./officeDownload";
import type { PreviewType } from "./types";

type OfficeType = Extract<PreviewType, "office-docx" | "office-excel" | "office-pptx" | "office-pdf">;

// The build copies pdf.js's character maps under this folder of the program's own assets
// (build-plugins/pdfCharacterMaps.ts); the viewer would otherwise fetch them from the internet.
const pdfAssets = `${import.meta.env.BASE_URL}pdfjs/`;

function withOwnPdfAssets(viewer: Component): Component {
  return defineComponent({
    inheritAttrs: false,
    setup(_, { attrs }) {
      return () => h(viewer, { ...attrs, staticFileUrl: pdfAssets });
    },
  });
}

// The viewers are large; each is fetched only when a file of its kind is first previewed.
const loaders: Record<OfficeType, () => Promise<Component>> = {
  // Word and PowerPoint draw the document's own markup and styles: in a frame of their own.
  "office-docx": () =>
    Promise.all([
      import("@vue-office/docx"),
      import("@vue-office/docx/lib/index.css?inline"),
      import("./isolatedViewer"),
    ]).then(([viewer, css, { inIsolatedFrame }]) =>
      inIsolatedFrame(viewer.default as unknown as Component, css.default),
    ),
  "office-excel": () =>
    Promise.all([import("@vue-office/excel"), import("@vue-office/excel/lib/index.css")]).then(([viewer]) =>
      withOwnDownload(viewer.default as unknown as Component),
    ),
  "office-pptx": () =>
    Promise.all([import("@vue-office/pptx"), import("./isolatedViewer")]).then(
      ([viewer, { inIsolatedFrame }]) => inIsolatedFrame(viewer.default as unknown as Component, ""),
    ),
  "office-pdf": () =>
    import("@vue-office/pdf").then((viewer) =>
      withOwnDownload(withOwnPdfAssets(viewer.default as unknown as Component)),
    ),
};

const viewers = Object.fromEntries(
  Object.entries(loaders).map(([type, loader]) => [type, defineAsyncComponent(loader)]),
) as Record<OfficeType, Component>;

export function isOfficeType(type: PreviewType): type is OfficeType {
  return type in viewers;
}

export function officeViewerFor(type: OfficeType): Component {
  return viewers[type];
}
