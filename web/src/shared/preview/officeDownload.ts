import { defineComponent, h, onBeforeUnmount, ref, watch, type Component } from "vue";
import { serverFetch } from "@/app/api";

/**
 * The spreadsheet and PDF viewers download their file with a request that nothing ends. A preview
 * closed, or replaced by another file, before its file arrived was still worked on after it had gone:
 * the spreadsheet viewer read the whole workbook on the page, for seconds, and the PDF viewer's
 * document, never ended, reached for the closed dialog's elements. Here the file is fetched for the
 * viewer, which reads the local copy, and the fetch ends with the preview.
 */
export function withOwnDownload(viewer: Component): Component {
  return defineComponent({
    inheritAttrs: false,
    props: { src: { type: String, required: true } },
    emits: ["error"],
    setup(props, { attrs, emit }) {
      const copy = ref<string>();
      let download: AbortController | undefined;

      function dropCopy(): void {
        if (copy.value) URL.revokeObjectURL(copy.value);
        copy.value = undefined;
      }

      watch(
        () => props.src,
        async (src) => {
          download?.abort();
          const current = (download = new AbortController());
          try {
            const response = await serverFetch(src, { signal: current.signal });
            if (!response.ok) throw new Error(`HTTP ${response.status}`);
            const file = await response.blob();
            if (current.signal.aborted) return;
            dropCopy();
            copy.value = URL.createObjectURL(file);
          } catch (failure) {
            if (!current.signal.aborted) emit("error", failure);
          }
        },
        { immediate: true },
      );
      onBeforeUnmount(() => {
        download?.abort();
        dropCopy();
      });
      // Until the copy is there the viewer shows itself empty (a spreadsheet its empty sheet).
      return () =>
        h(viewer, { ...attrs, src: copy.value, onError: (failure: unknown) => emit("error", failure) });
    },
  });
}
