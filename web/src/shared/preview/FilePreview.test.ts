import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { flushPromises, mount, type VueWrapper } from "@vue/test-utils";
import { defineComponent, h, onMounted, type App, type PropType } from "vue";
import { createI18n } from "vue-i18n";
import FilePreview from "./FilePreview.vue";
import type { MarkupSteps } from "./markup";
import { MarkdownTimeUp } from "./workerMarkdown";
import { MARKUP_MAX_CHARS } from "./sizeRules";
import type { FileInfo } from "./types";

const BASE = "http://srv:80";

const renderMarkdownPreview = vi.hoisted(() => vi.fn());
vi.mock("./markdownPreview", () => ({ renderMarkdownPreview }));

/** The markup frame's part: it takes the steps as they come, says when the first one shows and
 * reports a failure, as the frame does. */
const FrameStandIn = defineComponent({
  props: { steps: { type: Object as PropType<MarkupSteps>, required: true }, dark: Boolean },
  emits: ["shown", "error"],
  setup(props, { emit }) {
    onMounted(async () => {
      const steps = props.steps[Symbol.asyncIterator]();
      try {
        if (!(await steps.next()).done) emit("shown");
        while (!(await steps.next()).done);
      } catch (failure) {
        emit("error", failure);
      }
    });
    return () => h("div", { class: "markup-content" });
  },
});

function file(full_path: string, server_name = "local"): FileInfo {
  return { name: full_path.split("/").pop()!, full_path, server_name, folder: false };
}

/** A fetch whose replies the test hands out one by one, in any order. */
function deferredFetch() {
  const pending: { url: string; init: RequestInit; reply: (body: string, status?: number) => void }[] = [];
  const fetchMock = vi.fn(
    (url: string, init: RequestInit) =>
      new Promise<Response>((resolve) => {
        pending.push({ url, init, reply: (body, status = 200) => resolve(new Response(body, { status })) });
      }),
  );
  vi.stubGlobal("fetch", fetchMock);
  return { fetchMock, pending };
}

const serverAddress = {
  install: (app: App) => {
    app.config.globalProperties.$apiBaseUrl = BASE;
  },
};

let wrapper: VueWrapper | undefined;

function mountPreview(fileInfo: FileInfo, modelValue = true) {
  const i18n = createI18n({ legacy: false, locale: "en", messages: {} });
  wrapper = mount(FilePreview, {
    props: { modelValue, fileInfo },
    attachTo: document.body,
    global: { plugins: [i18n, serverAddress], stubs: { SandboxedMarkup: FrameStandIn } },
  });
  return wrapper;
}

const shownText = () => document.querySelector(".text-content")?.textContent ?? null;
const errorNotice = () => document.querySelector(".error-notice");

beforeEach(() => localStorage.setItem("access_token", "tok"));

afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
  document.body.innerHTML = "";
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("loading a text-like file", () => {
  test("a reply for a file the user has moved away from is dropped", async () => {
    const { pending } = deferredFetch();
    const preview = mountPreview(file("/slow/a.txt"));
    await flushPromises();
    await preview.setProps({ fileInfo: file("/fast/b.txt") });
    await flushPromises();
    expect(pending.map((p) => p.url.split("?")[0])).toEqual([
      `${BASE}/api/download/%2Fslow%2Fa.txt`,
      `${BASE}/api/download/%2Ffast%2Fb.txt`,
    ]);
    pending[1].reply("text of b");
    await flushPromises();
    pending[0].reply("text of a");
    await flushPromises();
    expect(shownText()).toBe("text of b");
  });

  test("a reply arriving after the dialog closed shows nothing and reports nothing", async () => {
    const { pending } = deferredFetch();
    const preview = mountPreview(file("/a/missing.txt"));
    await flushPromises();
    await preview.setProps({ modelValue: false });
    await flushPromises();
    pending[0].reply("gone", 404);
    await flushPromises();
    expect(errorNotice()).toBeNull();
    expect(document.querySelector(".el-message")).toBeNull();
  });

  test.each([
    ["a file of the signed-in server goes without x-proxy", "local", undefined],
    ["a file of another server names it in the header and the address", "nas 2", "nas 2"],
  ])("%s", async (_, server, proxy) => {
    const { pending } = deferredFetch();
    mountPreview(file("/d/a.log", server));
    await flushPromises();
    const { url, init } = pending[0];
    expect(init.headers).toEqual(
      proxy ? { Authorization: "tok", "x-proxy": proxy } : { Authorization: "tok" },
    );
    expect(url).toMatch(/\?Authorization=tok(&x-proxy=nas%202)?&t=\d+$/);
    expect(url.includes("x-proxy")).toBe(proxy !== undefined);
  });

  test("an equal file does not reload; another file and a reopened dialog do, with a new address", async () => {
    const { pending } = deferredFetch();
    const now = vi.spyOn(Date, "now");
    now.mockReturnValue(1000);
    const preview = mountPreview(file("/a/x.txt"));
    await flushPromises();
    await preview.setProps({ fileInfo: { ...file("/a/x.txt"), folder: true } });
    await flushPromises();
    expect(pending).toHaveLength(1);

    now.mockReturnValue(2000);
    await preview.setProps({ modelValue: false });
    await preview.setProps({ modelValue: true });
    await flushPromises();
    expect(pending).toHaveLength(2);
    expect(pending[0].url).toMatch(/&t=1000$/);
    expect(pending[1].url).toMatch(/&t=2000$/);

    await preview.setProps({ fileInfo: file("/a/x.txt", "nas") });
    await flushPromises();
    expect(pending).toHaveLength(3);
  });

  test("Markdown and HTML too long to parse within a moment show as their text", async () => {
    for (const name of ["/big/notes.md", "/big/page.html"]) {
      const { pending } = deferredFetch();
      mountPreview(file(name));
      await flushPromises();
      pending[0].reply(`<b>bold</b> ${"x".repeat(MARKUP_MAX_CHARS)}`);
      await vi.waitFor(() => expect(shownText()?.slice(0, 14)).toBe("<b>bold</b> xx"));
      expect(document.querySelector(".text-content b, .markup-content")).toBeNull();
      wrapper!.unmount();
      wrapper = undefined;
    }
  });

  test("markup in a text file is shown as characters", async () => {
    const { pending } = deferredFetch();
    mountPreview(file("/n/notes.txt"));
    await flushPromises();
    pending[0].reply("<b>bold?</b> & <script>x()</script>");
    await flushPromises();
    expect(shownText()).toBe("<b>bold?</b> & <script>x()</script>");
    expect(document.querySelector(".text-content b, .text-content script")).toBeNull();
  });
});

describe("failures and downloads", () => {
  test("a failed fetch shows its status in a toast and in a notice that offers the download", async () => {
    const { pending } = deferredFetch();
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    const info = file("/a/missing.md", "nas");
    const preview = mountPreview(info);
    await flushPromises();
    pending[0].reply("no such file", 404);
    await flushPromises();
    expect(errorNotice()?.textContent).toContain("Preview failed");
    expect(errorNotice()?.querySelector(".error-text")?.textContent).toBe("HTTP 404");
    expect(document.querySelector(".el-message")?.textContent).toContain("HTTP 404");

    errorNotice()!.querySelector<HTMLButtonElement>(".notice-download")!.click();
    expect(preview.emitted("download")).toEqual([[info]]);
    expect(open).not.toHaveBeenCalled();
  });

  test("an unsupported file fetches nothing and offers the download from the notice and the toolbar", async () => {
    const { fetchMock } = deferredFetch();
    const info = file("/a/archive.zip");
    const preview = mountPreview(info);
    await flushPromises();
    const notice = document.querySelector(".unsupported-notice")!;
    expect(notice.textContent).toContain("Unsupported file format");
    notice.querySelector<HTMLButtonElement>(".notice-download")!.click();
    document.querySelector<HTMLButtonElement>(".toolbar-download")!.click();
    expect(preview.emitted("download")).toEqual([[info], [info]]);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  test("the Close button asks the view to close and empties the content", async () => {
    const { pending } = deferredFetch();
    const preview = mountPreview(file("/a/x.txt"));
    await flushPromises();
    pending[0].reply("content");
    await flushPromises();
    document.querySelector<HTMLButtonElement>(".toolbar-close")!.click();
    await flushPromises();
    expect(preview.emitted("update:modelValue")).toEqual([[false]]);
    expect(shownText()).toBeNull();
  });
});

describe("Markdown", () => {
  test("a document whose rendering runs out of time while it shows is shown as its text", async () => {
    let runOut: (() => void) | undefined;
    renderMarkdownPreview.mockImplementation(async () =>
      (async function* () {
        yield "<h1>Title</h1>";
        await new Promise<void>((resolve) => (runOut = resolve));
        throw new MarkdownTimeUp();
      })(),
    );
    const { pending } = deferredFetch();
    mountPreview(file("/docs/guide.md"));
    await flushPromises();
    pending[0].reply("# Title\n\nbody");
    await vi.waitFor(() => expect(runOut).toBeDefined());
    expect(document.querySelector(".markup-content")).not.toBeNull();
    expect(shownText()).toBeNull();
    runOut!();
    await vi.waitFor(() => expect(shownText()).toBe("# Title\n\nbody"));
    expect(document.querySelector(".markup-content")).toBeNull();
    expect(errorNotice()).toBeNull();
  });
});
