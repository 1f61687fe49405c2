import { defineComponent, getCurrentInstance, h, onBeforeUnmount, onUnmounted, type Component } from "vue";
import { emptyMedia } from "./emptyMedia";

interface Drawn {
  canvases: HTMLCanvasElement[];
  media: HTMLMediaElement[];
  objectUrls: Set<string>;
}

const OBJECT_URL = /blob:[^\s"'()<>]+/g;

/** The object URLs of the pictures, media and fonts under `root`: in addresses and in styles. */
function objectUrlsUnder(root: Element): Set<string> {
  const urls = new Set<string>();
  for (const element of root.querySelectorAll("[src^='blob:'], [href^='blob:'], [poster^='blob:']")) {
    for (const name of ["src", "href", "poster"]) {
      const value = element.getAttribute(name);
      if (value?.startsWith("blob:")) urls.add(value);
    }
  }
  for (const element of root.querySelectorAll("style, [style*='blob:']")) {
    const text = element.localName === "style" ? element.textContent : element.getAttribute("style");
    for (const url of text?.match(OBJECT_URL) ?? []) urls.add(url);
  }
  return urls;
}

/** The canvases and media elements under `root`, and in the frames of the page's own origin there. */
function drawnUnder(root: Element): Drawn {
  const drawn: Drawn = {
    canvases: [...root.querySelectorAll("canvas")],
    media: [...root.querySelectorAll<HTMLMediaElement>("video, audio")],
    objectUrls: objectUrlsUnder(root),
  };
  const frames = root.localName === "iframe" ? [root] : [...root.querySelectorAll("iframe")];
  for (const frame of frames as HTMLIFrameElement[]) {
    const body = frame.contentDocument?.documentElement;
    if (!body) continue;
    const inner = drawnUnder(body);
    drawn.canvases.push(...inner.canvases);
    drawn.media.push(...inner.media);
    for (const url of inner.objectUrls) drawn.objectUrls.add(url);
  }
  return drawn;
}

/**
 * A viewer whose canvases and media elements give back their memory as soon as it is gone. A
 * canvas taken out of the page keeps its pixels (a drawn PDF page at the screen's width is about
 * 14 MB) until the engine collects it, and a media element its decoder and data; WebKitGTK collects
 * them late, so a day of previews piled them up. The Word viewer makes an object URL of every
 * picture and font of a document and never revokes one, which keeps each file's parts for the
 * page's life. Once the viewer has unmounted its canvases are cut to no pixels, its media emptied
 * and the object URLs its elements show revoked; nothing of them is shown any more by then.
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
        for (const url of drawn?.objectUrls ?? []) URL.revokeObjectURL(url);
        drawn = undefined;
      });
      return () => h(viewer, attrs, slots);
    },
  });
}
