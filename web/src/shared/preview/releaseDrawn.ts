import { defineComponent, getCurrentInstance, h, onBeforeUnmount, onUnmounted, type Component } from "vue";
import { emptyMedia } from "./emptyMedia";

interface Drawn {
  canvases: HTMLCanvasElement[];
  media: HTMLMediaElement[];
}

/** The canvases and media elements under `root`, and in the frames of the page's own origin there. */
function drawnUnder(root: Element): Drawn {
  const drawn: Drawn = {
    canvases: [...root.querySelectorAll("canvas")],
    media: [...root.querySelectorAll<HTMLMediaElement>("video, audio")],
  };
  const frames = root.localName === "iframe" ? [root] : [...root.querySelectorAll("iframe")];
  for (const frame of frames as HTMLIFrameElement[]) {
    const body = frame.contentDocument?.documentElement;
    if (!body) continue;
    const inner = drawnUnder(body);
    drawn.canvases.push(...inner.canvases);
    drawn.media.push(...inner.media);
  }
  return drawn;
}

/**
 * A viewer whose canvases and media elements give back their memory as soon as it is gone. A
 * canvas taken out of the page keeps its pixels (a drawn PDF page at the screen's width is about
 * 14 MB) until the engine collects it, and a media element its decoder and data; WebKitGTK collects
 * them late, so a day of previews piled them up. Once the viewer has unmounted its canvases are
 * cut to no pixels and its media emptied; nothing of them is shown any more by then.
 */
export function withDrawnReleased(viewer: Component): Component {
  return defineComponent({
    inheritAttrs: false,
    setup(_, { attrs, slots }) {
      const instance = getCurrentInstance()!;
      let drawn: Drawn | undefined;
      // Gathered while the frames still hold their documents, released once the viewer has let go.
      onBeforeUnmount(() => {
        const root = instance.subTree.el;
        drawn = root instanceof Element ? drawnUnder(root) : undefined;
      });
      onUnmounted(() => {
        for (const canvas of drawn?.canvases ?? []) {
          canvas.width = 0;
          canvas.height = 0;
        }
        for (const media of drawn?.media ?? []) emptyMedia(media);
        drawn = undefined;
      });
      return () => h(viewer, attrs, slots);
    },
  });
}
