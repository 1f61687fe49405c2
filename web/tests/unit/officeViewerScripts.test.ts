// The changes made to the Word and spreadsheet viewers' code as it is built: each finds its piece in
// the installed viewer, and the code it leaves behaves as the viewer needs.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  withoutLoggedWorkbook,
  withSheetsReadInTurns,
  withWholeByteCopies,
} from "../../build-plugins/spreadsheetViewerScripts";
import { withPagesInParts } from "../../build-plugins/wordViewerScripts";

const require = createRequire(import.meta.url);
const installed = (name: string) => readFileSync(require.resolve(name), "utf8");

describe("the viewers as installed", () => {
  it.each([
    ["@vue-office/docx", withPagesInParts],
    ["@vue-office/excel", withoutLoggedWorkbook],
    ["@vue-office/excel", withWholeByteCopies],
    ["@vue-office/excel", withSheetsReadInTurns],
  ])("%s takes %o, and code without its piece fails the build", (viewer, transform) => {
    const code = installed(viewer);
    expect(transform(code)).not.toBe(code);
    expect(() => transform("var unrelated = 1;")).toThrow(/expected the/);
  });
});

describe("the Word viewer's pages", () => {
  // The viewer's last step of drawing, as its code has it.
  const RENDERER = `return {
    options: { inWrapper: true },
    renderWrapper(pages) {
      const wrapper = document.createElement("div");
      pages.forEach((page) => wrapper.appendChild(page));
      return wrapper;
    },
    render(t, a) { this.options.inWrapper?t.appendChild(this.renderWrapper(a)):se(t,a); },
  };`;

  function drawPages(count: number) {
    const renderer = new Function(withPagesInParts(RENDERER))() as {
      render(container: Element, pages: Element[]): void;
    };
    const container = document.body.appendChild(document.createElement("div"));
    const pages = Array.from({ length: count }, (_, n) => {
      const page = document.createElement("section");
      page.textContent = `page ${n + 1}`;
      return page;
    });
    renderer.render(container, pages);
    const shown = () => [...container.querySelectorAll("section")].map((page) => page.textContent);
    return { container, shown };
  }

  afterEach(() => {
    vi.useRealTimers();
    document.body.replaceChildren();
  });

  it("shows the first page at once and then every other one, in order", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "requestAnimationFrame"] });
    const { shown } = drawPages(30);
    expect(shown()).toEqual(["page 1"]);
    vi.advanceTimersByTime(5_000);
    expect(shown()).toEqual(Array.from({ length: 30 }, (_, n) => `page ${n + 1}`));
  });

  it("adds no page to a document that has left the page", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "requestAnimationFrame"] });
    const { container, shown } = drawPages(30);
    container.remove();
    vi.advanceTimersByTime(5_000);
    expect(shown()).toEqual(["page 1"]);
  });
});

describe("the spreadsheet viewer's reading", () => {
  // The viewer's copy of Buffer.from for a byte array, as its code has it.
  const FROM_ARRAY =
    "function d(e){for(var t=e.length<0?0:0|v(e.length),r=s(t),n=0;n<t;n+=1)r[n]=255&e[n];return r}return d;";
  const copy = new Function("v", "s", withWholeByteCopies(FROM_ARRAY))(
    (length: number) => length,
    (length: number) => new Uint8Array(length),
  ) as (array: ArrayLike<number>) => Uint8Array;

  it.each([
    ["a byte array", new Uint8Array([0, 7, 255]), [0, 7, 255]],
    ["a view into a larger buffer", new Uint8Array([9, 1, 2, 3]).subarray(1), [1, 2, 3]],
    ["a list of numbers", [256 + 4, -1, 65], [4, 255, 65]],
  ])("copies %s to the same bytes", (_, source, bytes) => {
    expect([...copy(source)]).toEqual(bytes);
  });

  it("logs no workbook", () => {
    const code = 'var r=[];console.log(e,"workbook");var n=[];';
    expect(withoutLoggedWorkbook(code)).toBe("var r=[];var n=[];");
  });

  it("lets the page run other work while a sheet's pieces are read, and reads every piece in order", async () => {
    // Where the viewer's parser starts its loop over the pieces: `f` iterates over `t`.
    const start = withSheetsReadInTurns(
      'var o=[],c,l,e={},f;r((function(e){return o.push({eventType:"closetag",value:e})})),' +
        "c=!1,l=!1,e.prev=9,f=Ji(t);return f;",
    );
    const read = new Function("r", "Ji", "t", start) as (
      on: (handler: unknown) => void,
      iterate: (source: AsyncIterable<string>) => AsyncIterable<string>,
      source: AsyncIterable<string>,
    ) => AsyncIterable<string>;
    async function* pieces() {
      for (let n = 1; n <= 8; n++) yield `piece ${n}`;
    }
    const taken: string[] = [];
    let readWhenOtherWorkRan: number | undefined;
    setTimeout(() => (readWhenOtherWorkRan = taken.length));
    for await (const piece of read(
      () => undefined,
      (source) => source,
      pieces(),
    )) {
      taken.push(piece);
      // Each piece keeps the page busy for a while, as parsing 16 KB of a sheet does.
      const until = performance.now() + 20;
      while (performance.now() < until);
    }
    expect(taken).toEqual(Array.from({ length: 8 }, (_, n) => `piece ${n + 1}`));
    expect(readWhenOtherWorkRan).toBeLessThan(8);
  });
});
