import { defineComponent, h, nextTick, onBeforeUnmount, onMounted, type Component } from "vue";

type Listener = [string, EventListenerOrEventListenerObject, boolean | EventListenerOptions | undefined];

/**
 * The spreadsheet viewer's sheet adds listeners to the window when it is made (resize, click, copy,
 * paste, keydown) and never removes them; each holds the sheet, and with it the whole workbook, so
 * every spreadsheet ever previewed stayed in memory. The window listeners the viewer adds while it
 * mounts are noted here and removed with it.
 */
export function withWindowListenersReleased(viewer: Component): Component {
  return defineComponent({
    inheritAttrs: false,
    setup(_, { attrs }) {
      const added: Listener[] = [];
      const original = window.addEventListener;
      const noting: typeof window.addEventListener = function (
        this: Window,
        type: string,
        listener: EventListenerOrEventListenerObject | null,
        options?: boolean | AddEventListenerOptions,
      ) {
        if (!listener) return;
        added.push([type, listener, options]);
        original.call(this, type, listener, options);
      };
      window.addEventListener = noting;
      const stopNoting = () => {
        if (window.addEventListener === noting) window.addEventListener = original;
      };
      // The viewer makes its sheet in the tick after it has mounted, which comes before this one.
      onMounted(() => void nextTick(stopNoting));
      onBeforeUnmount(() => {
        stopNoting();
        for (const [type, listener, options] of added) window.removeEventListener(type, listener, options);
        added.length = 0;
      });
      return () => h(viewer, attrs);
    },
  });
}
