import { afterEach, describe, expect, test, vi } from "vitest";
import { catchViewerFailures, viewerChunkName, viewerOf } from "./viewerFailures";

function failureWithStack(stack: string): Error {
  const failure = new TypeError("Cannot convert undefined or null to object");
  failure.stack = stack;
  return failure;
}

const chromiumStack = (script: string) =>
  `TypeError: Cannot convert undefined or null to object\n    at Object.keys (<anonymous>)\n    at e._parseDefaultTextStyle (${script}:60:48475)`;
const webkitStack = (script: string) => `keys@[native code]\n_parseDefaultTextStyle@${script}:60:48475`;

describe("whose failure it is", () => {
  test.each([
    [
      "Chromium's stack",
      chromiumStack("http://127.0.0.1:4000/assets/async/presentation-viewer.jJex3gUK.js"),
      "presentation viewer",
    ],
    [
      "WebKit's stack",
      webkitStack("querrin://localhost/assets/async/word-viewer.DAI2sCBL.js"),
      "Word viewer",
    ],
    ["pdf.js on the page", chromiumStack("http://h/assets/async/pdf-library.Dqf6Ls7Q.js"), "PDF viewer"],
    ["the client's own code", chromiumStack("http://h/assets/async/SearchView.DIEWUnDQ.js"), undefined],
    [
      "a chunk merely named like one",
      chromiumStack("http://h/assets/async/my-word-viewer.DAI2sCBL.js"),
      undefined,
    ],
  ])("%s", (_, stack, viewer) => {
    expect(viewerOf(failureWithStack(stack))).toBe(viewer);
  });

  test("a thrown value without a stack is told by the script it was thrown in", () => {
    expect(viewerOf("a text", "http://h/assets/async/spreadsheet-viewer.BLenHi1V.js")).toBe(
      "spreadsheet viewer",
    );
    expect(viewerOf("a text", "http://h/assets/index.DuMciyB-.js")).toBeUndefined();
  });

  test.each([
    ["/w/web/node_modules/@vue-office/pptx/lib/index.js", "presentation-viewer"],
    ["C:\\w\\web\\node_modules\\@vue-office\\excel\\lib\\index.js", "spreadsheet-viewer"],
    ["/w/web/node_modules/pdfjs-dist/build/pdf.mjs", "pdf-library"],
    ["/w/web/src/shared/preview/FilePreview.vue", undefined],
    [null, undefined],
  ])("the build names the chunk of %s %s", (moduleId, chunk) => {
    expect(viewerChunkName(moduleId)).toBe(chunk);
  });
});

describe("caught on the page", () => {
  let stop: (() => void) | undefined;
  afterEach(() => stop?.());

  function rejection(reason: unknown): Event {
    const event = new Event("unhandledrejection", { cancelable: true });
    Object.defineProperty(event, "reason", { value: reason });
    return event;
  }

  test("a viewer's rejection and error are logged and go no further; the client's own pass", () => {
    const log = { error: vi.fn() };
    stop = catchViewerFailures(window, log);
    const viewers = failureWithStack(chromiumStack("http://h/assets/async/presentation-viewer.X1.js"));
    const clients = failureWithStack(chromiumStack("http://h/assets/index.DuMciyB-.js"));

    const events = [
      rejection(viewers),
      new ErrorEvent("error", { cancelable: true, error: viewers, message: viewers.message }),
      new ErrorEvent("error", {
        cancelable: true,
        message: "Script error",
        filename: "http://h/assets/async/pdf-viewer.m9J6JKhb.js",
      }),
      rejection(clients),
      new ErrorEvent("error", { cancelable: true, error: clients, message: clients.message }),
    ];
    const passed = events.map((event) => window.dispatchEvent(event));

    expect(passed).toEqual([false, false, false, true, true]);
    expect(log.error.mock.calls).toEqual([
      ["The presentation viewer failed on part of a file it still shows:", viewers],
      ["The presentation viewer failed on part of a file it still shows:", viewers],
      ["The PDF viewer failed on part of a file it still shows:", "Script error"],
    ]);
  });

  test("stopped, nothing is caught any more", () => {
    const log = { error: vi.fn() };
    catchViewerFailures(window, log)();
    const viewers = failureWithStack(chromiumStack("http://h/assets/async/presentation-viewer.X1.js"));
    expect(window.dispatchEvent(rejection(viewers))).toBe(true);
    expect(log.error).not.toHaveBeenCalled();
  });
});
