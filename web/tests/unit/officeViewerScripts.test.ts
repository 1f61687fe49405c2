// The changes made to the Word and spreadsheet viewers' code as it is built: each finds its piece in
// the installed viewer, and the code it leaves behaves as the viewer needs.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  withoutLoggedWorkbook,
  withPiecesJoinedWhole,
  withSheetsReadInTurns,
  withStylesShared,
  withWholeByteCopies,
  withWorkbookDrawnInTurns,
  withZipReadInTurns,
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
    ["@vue-office/excel", withZipReadInTurns],
    ["@vue-office/excel", withPiecesJoinedWhole],
    ["@vue-office/excel", withStylesShared],
    ["@vue-office/excel", withWorkbookDrawnInTurns],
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

  it("lets the page run other work while a file is inflated, and inflates every piece in order", async () => {
    // The zip reader's scheduling of its next piece, with the next-tick queue that runs every piece
    // queued, new ones too, in one go.
    const delay = new Function(
      "u",
      withZipReadInTurns(
        "var r={};r.delay=function(e,t,r){u((function(){e.apply(r||null,t||[])}))};return r.delay;",
      ),
    )((piece: () => void) => queueMicrotask(piece)) as (
      work: (piece: number) => void,
      args: number[],
    ) => void;
    const taken: number[] = [];
    let takenWhenOtherWorkRan: number | undefined;
    setTimeout(() => (takenWhenOtherWorkRan = taken.length));
    await new Promise<void>((done) => {
      const inflate = (piece: number) => {
        taken.push(piece);
        // Each piece keeps the page busy for a while, as inflating 16 KB of a sheet does.
        const until = performance.now() + 20;
        while (performance.now() < until);
        if (piece < 8) delay(inflate, [piece + 1]);
        else done();
      };
      delay(inflate, [1]);
    });
    expect(taken).toEqual([1, 2, 3, 4, 5, 6, 7, 8]);
    expect(takenWhenOtherWorkRan).toBeLessThan(8);
  });

  it("joins the inflated pieces of a file into the same bytes, viewed by a Buffer", () => {
    const viewed: [ArrayBuffer, number, number][] = [];
    const Buffer = {
      from: (bytes: ArrayBuffer, at: number, length: number) => (
        viewed.push([bytes, at, length]),
        new Uint8Array(bytes, at, length)
      ),
    };
    const join = new Function(
      "a",
      withPiecesJoinedWhole(
        'return function(e,t){switch(e){case"nodebuffer":return a.concat(t);default:throw 0}};',
      ),
    )(Buffer) as (type: string, pieces: Uint8Array[]) => Uint8Array;
    const joined = join("nodebuffer", [
      new Uint8Array([1, 2]),
      new Uint8Array([9, 8, 7, 6]).subarray(1),
      new Uint8Array(),
    ]);
    expect([...joined]).toEqual([1, 2, 8, 7, 6]);
    expect(viewed).toHaveLength(1);
    expect(join("nodebuffer", []).length).toBe(0);
  });

  describe("styles of cells", () => {
    // The viewer's conversion of a sheet's cells, as its code has it: every cell's style converted
    // and put into the sheet's list, the cell keeping its place in it.
    const convertSheet = new Function(
      "cells",
      "convert",
      withStylesShared(
        "var i={styles:[],rows:{0:{cells:{}}}},r=0;" +
          "cells.forEach(function(e,t){i.rows[r].cells[t]={};i.styles.push(cb(e)),i.rows[r].cells[t].style=i.styles.length-1});" +
          "return i;function cb(e){return convert(e)}",
      ),
    ) as (
      cells: { style: object }[],
      convert: (cell: { style: object }) => object,
    ) => { styles: object[]; rows: { 0: { cells: Record<number, { style: number }> } } };
    const bold = { font: { bold: true } };
    const red = { fill: { fgColor: { argb: "FFFF0000" } } };
    const styleOf = (sheet: ReturnType<typeof convertSheet>, cell: number) =>
      sheet.styles[sheet.rows[0].cells[cell].style];

    it("gives every cell the style it had, each style converted once per sheet", () => {
      const converted: object[] = [];
      const convert = (cell: { style: object }) => (
        converted.push(cell.style),
        { ...cell.style, done: true }
      );
      const cells = [
        { style: bold },
        { style: red },
        { style: { ...bold } },
        { style: red },
        { style: {} },
        { style: {} },
      ];
      const sheet = convertSheet(cells, convert);
      cells.forEach((cell, n) => expect(styleOf(sheet, n)).toEqual({ ...cell.style, done: true }));
      expect(sheet.styles).toEqual([{ ...bold, done: true }, { ...red, done: true }, { done: true }]);
      expect(converted).toEqual([bold, red, {}]);
      // Another sheet has a list of its own.
      expect(convertSheet([{ style: red }], convert).styles).toEqual([{ ...red, done: true }]);
    });
  });

  it("lets the page run between resolving the workbook's cells, building it, converting its cells and loading them", async () => {
    // The workbook reader's last state, as its code has it once compiled to a state machine, and
    // the viewer's chain from reading the file to the loaded grid.
    const code = withWorkbookDrawnInTurns(
      "var reader=function(e){var c=this.parsed,i={};for(;;)switch(e.prev=e.next){" +
        'case 0:return e.next=126,Promise.resolve();case 126:return this.reconcile(c,i),this.workbook.model=c,e.abrupt("return",this.workbook);' +
        'case 129:case"end":return e.stop()}};' +
        "function d(e){(function(e){try{return(new ea.Workbook).xlsx.load(e)}catch(r){throw r}})(e).then((function(e){" +
        'steps.push("convert");var i=lb(e),o,s,f,c;o=1,s=e,c=0,gb(),u.loadData(i),fb(l,o,s._worksheets[c],f,t.options),n("rendered"),n("switchSheet",0)}))' +
        ".catch(function(e){steps.push(String(e)),n('switchSheet',0)});}return [reader,d];",
    );
    const steps: string[] = [];
    const workbook = {
      _worksheets: [],
      set model(parsed: string) {
        steps.push(`built from ${parsed}`);
      },
    };
    /** Runs the reader's states as the compiled code's runtime does, awaiting what each state gives. */
    async function run(states: (context: object) => unknown, self: object) {
      const context = {
        next: 0,
        prev: 0,
        sent: undefined as unknown,
        done: false,
        result: undefined as unknown,
        abrupt(_: string, value: unknown) {
          this.done = true;
          this.result = value;
          this.next = "end" as unknown as number;
          return value;
        },
        stop() {
          this.done = true;
          return this.result;
        },
      };
      for (;;) {
        const value = states.call(self, context);
        if (context.done) return value;
        context.sent = await value;
      }
    }
    const reading = {
      parsed: "the parsed files",
      reconcile: () => steps.push("resolved"),
      workbook,
    };
    let reader: (context: object) => unknown = () => undefined;
    const done = new Promise<void>((ended) => {
      const [states, view] = new Function("ea", "lb", "gb", "u", "fb", "l", "t", "n", "steps", code)(
        {
          Workbook: class {
            xlsx = { load: () => run(reader, reading) };
          },
        },
        (read: object) => (expect(read).toBe(workbook), { sheets: 1 }),
        () => steps.push("cleared"),
        { loadData: (data: object) => steps.push(`loaded ${JSON.stringify(data)}`) },
        () => steps.push("media"),
        null,
        { options: {} },
        (event: string) => (steps.push(event), event === "switchSheet" && ended()),
        steps,
      ) as [(context: object) => unknown, (file: unknown) => void];
      reader = states;
      view("bytes");
    });
    const turns: string[][] = [];
    const watch = setInterval(() => turns.push([...steps]));
    await done;
    clearInterval(watch);
    expect(steps).toEqual([
      "resolved",
      "built from the parsed files",
      "convert",
      "cleared",
      'loaded {"sheets":1}',
      "media",
      "rendered",
      "switchSheet",
    ]);
    // Other work ran after each of the first three steps, before the next one.
    for (const length of [1, 2, 4]) expect(turns.some((seen) => seen.length === length)).toBe(true);
  });
});
