import { afterEach, describe, expect, test, vi } from "vitest";
import { mount } from "@vue/test-utils";
import { defineComponent, h, nextTick } from "vue";
import { withDrawnReleased } from "./releaseDrawn";

const PICTURE = "blob:http://client/picture";
const FONT = "blob:http://client/font";

/** Draws what the document viewers draw: a canvas, a video, a picture and a font of its own. */
const Viewer = defineComponent({
  setup() {
    return () =>
      h("div", { class: "viewer" }, [
        h("canvas", { width: 300, height: 200 }),
        h("video", { src: "http://srv/clip.webm" }),
        h("img", { src: PICTURE }),
        h("style", `@font-face { font-family: F; src: url(${FONT}); }`),
        h("p", { style: `background-image: url("${PICTURE}")` }, "text"),
      ]);
  },
});

describe("withDrawnReleased", () => {
  afterEach(() => vi.restoreAllMocks());

  test("a viewer closed leaves its canvases without pixels, its media empty and its object URLs revoked", async () => {
    const revoke = vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => undefined);
    const load = vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => undefined);
    vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => undefined);
    const wrapper = mount(withDrawnReleased(Viewer), { attachTo: document.body });
    const canvas = wrapper.find("canvas").element as HTMLCanvasElement;
    const video = wrapper.find("video").element as HTMLVideoElement;
    expect([canvas.width, canvas.height]).toEqual([300, 200]);

    wrapper.unmount();
    await nextTick();
    expect([canvas.width, canvas.height]).toEqual([0, 0]);
    expect(video.hasAttribute("src")).toBe(false);
    expect(load).toHaveBeenCalled();
    expect(revoke.mock.calls.map(([url]) => url).sort()).toEqual([PICTURE, FONT].sort());
  });
});
