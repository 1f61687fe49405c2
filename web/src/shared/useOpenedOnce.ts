// A collapsed section's content is built the first time the section opens and kept from then on:
// the advanced forms hold a dozen selects and two calendars whose pop-ups the UI library builds at
// once, which would otherwise double the work of a view's first paint for a section most users
// never open. Kept after closing, so the closing animation and the controls' state survive.
import { readonly, ref, watch, type Ref } from "vue";

export function useOpenedOnce(isOpen: () => boolean): Readonly<Ref<boolean>> {
  const opened = ref(isOpen());
  if (!opened.value) {
    // Runs before the render that opens the section, so the content is there when it animates.
    const stop = watch(isOpen, (open) => {
      if (!open) return;
      opened.value = true;
      stop();
    });
  }
  return readonly(opened);
}
