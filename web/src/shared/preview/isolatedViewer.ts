import {
  createApp,
  defineComponent,
  h,
  onBeforeUnmount,
  reactive,
  ref,
  watch,
  type App,
  type Component,
} from "vue";
import { forwardKeys } from "./frameKeys";
import { keepFrameClean } from "./keepFrameClean";

// Nothing of the document may load from outside or be fetched by it; its pictures and fonts come as
// blobs or data the viewer made.
const FRAME_POLICY =
  "default-src 'none'; img-src blob: data:; media-src blob: data:; font-src blob: data:; style-src 'unsafe-inline'";

function frameDocument(viewerCss: string): string {
  return (
    `<!DOCTYPE html><html><head><meta charset="utf-8">` +
    `<meta http-equiv="Content-Security-Policy" content="${FRAME_POLICY}"><base target="_blank">` +
    `<style>html,body,#viewer,#viewer>*{margin:0;height:100%}${viewerCss}</style></head>` +
    `<body><div id="viewer"></div></body></html>`
  );
}

/**
 * The text settings the viewer had from the dialog around it when it drew into the page, so the
 * parts of a document that set none of their own (list marks, empty paragraphs) look as before.
 */
function inheritText(frame: HTMLIFrameElement, frameDocument: Document): void {
  const { fontFamily, fontSize, lineHeight, color } = getComputedStyle(frame);
  Object.assign(frameDocument.body.style, { fontFamily, fontSize, lineHeight, color });
}

/**
 * A viewer that draws a document's own markup (Word, PowerPoint) shown in a frame of its own: the
 * frame runs no script at all (its sandbox has no `allow-scripts`), so the document's handlers and
 * addresses cannot run, read the token or reach the host bridge; its style sheets apply to the frame
 * alone, and what it draws cannot cover or restyle the client. The viewer itself runs in the page
 * and draws into the frame's document, whose origin it shares for that (`allow-same-origin`); each
 * part of its output is cleaned as it arrives, before any event of the page can reach it. Links open
 * a window of their own, as in the HTML preview.
 */
export function inIsolatedFrame(viewer: Component, viewerCss: string): Component {
  return defineComponent({
    props: { src: { type: String, required: true } },
    emits: ["rendered", "error"],
    setup(props, { emit }) {
      const frame = ref<HTMLIFrameElement>();
      const shown = reactive({ src: props.src });
      watch(
        () => props.src,
        (src) => (shown.src = src),
      );
      let app: App | undefined;
      let stopCleaning: (() => void) | undefined;

      function mountViewer(): void {
        const target = frame.value?.contentDocument?.getElementById("viewer");
        if (app || !target) return;
        inheritText(frame.value!, target.ownerDocument);
        stopCleaning = keepFrameClean(target.ownerDocument.body);
        // The frame's document, not the client's, gets the keys once the user has clicked in it.
        forwardKeys(target.ownerDocument, frame.value!);
        app = createApp(() =>
          h(viewer, {
            src: shown.src,
            onRendered: () => emit("rendered"),
            onError: (failure: unknown) => emit("error", failure),
          }),
        );
        app.mount(target);
      }

      onBeforeUnmount(() => {
        app?.unmount();
        stopCleaning?.();
      });
      return () =>
        h("iframe", {
          ref: frame,
          class: "isolated-viewer",
          style: { display: "block", border: "none" },
          sandbox: "allow-same-origin allow-popups allow-popups-to-escape-sandbox",
          referrerpolicy: "no-referrer",
          srcdoc: frameDocument(viewerCss),
          onLoad: mountViewer,
        });
    },
  });
}
