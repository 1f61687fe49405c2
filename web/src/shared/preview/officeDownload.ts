import { defineComponent, h, onBeforeUnmount, ref, watch, type Component } from "vue";
import { serverFetch } from "@/app/api";

/** A file on its way to an office viewer, and the end of its download. */
export interface OfficeDownload {
  file: Promise<Blob>;
  abort(): void;
}

function download(src: string): OfficeDownload {
  const control = new AbortController();
  const file = serverFetch(src, { signal: control.signal }).then((response) => {
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return response.blob();
  });
  // The viewer that takes the file reports its failure; one never taken has no one to tell.
  file.catch(() => undefined);
  return { file, abort: () => control.abort() };
}

/** Downloads started with their preview, each waiting for its viewer's code to take it. */
const started = new Map<string, OfficeDownload>();

/**
 * Starts the download of an office preview's file as the preview opens, so that it comes in while
 * the viewer's code is still loading (seconds, the first time) instead of after it. Returns the stop,
 * which ends the download unless a viewer has taken it by then (the viewer then ends it itself).
 */
export function startOfficeDownload(src: string): () => void {
  const early = download(src);
  started.get(src)?.abort();
  started.set(src, early);
  return () => {
    if (started.get(src) !== early) return;
    started.delete(src);
    early.abort();
  };
}

/** The download started for `src` with its preview, or a new one when none was. */
export function takeOfficeDownload(src: string): OfficeDownload {
  const early = started.get(src);
  started.delete(src);
  return early ?? download(src);
}

/**
 * The spreadsheet, Word and presentation viewers download their file with a request that nothing
 * ends. A preview closed, or replaced by another file, before its file arrived was still worked on
 * after it had gone: the spreadsheet viewer read the whole workbook on the page, for seconds. Here
 * the viewer is given a local copy of the file its preview started to download, and the download
 * ends with the preview.
 */
export function withOwnDownload(viewer: Component): Component {
  return defineComponent({
    inheritAttrs: false,
    props: { src: { type: String, required: true } },
    emits: ["error"],
    setup(props, { attrs, emit }) {
      const copy = ref<string>();
      let current: OfficeDownload | undefined;
      let ended = false;

      function dropCopy(): void {
        if (copy.value) URL.revokeObjectURL(copy.value);
        copy.value = undefined;
      }

      watch(
        () => props.src,
        async (src) => {
          current?.abort();
          const taken = (current = takeOfficeDownload(src));
          try {
            const file = await taken.file;
            if (ended || taken !== current) return;
            dropCopy();
            copy.value = URL.createObjectURL(file);
          } catch (failure) {
            if (!ended && taken === current) emit("error", failure);
          }
        },
        { immediate: true },
      );
      onBeforeUnmount(() => {
        ended = true;
        current?.abort();
        dropCopy();
      });
      // Until the copy is there the viewer shows itself empty (a spreadsheet its empty sheet).
      return () =>
        h(viewer, { ...attrs, src: copy.value, onError: (failure: unknown) => emit("error", failure) });
    },
  });
}
