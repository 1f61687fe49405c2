import type { Plugin } from "vite";

const VIEWER = /[\\/]@vue-office[\\/]excel[\\/]lib[\\/]index\.js$/;

/** Replaces the one match of `pattern`; a release of the viewer without it must fail the build. */
function replaceOnce(
  code: string,
  pattern: RegExp,
  by: (...groups: string[]) => string,
  what: string,
): string {
  const found = [...code.matchAll(new RegExp(pattern.source, "g"))].length;
  if (found !== 1) throw new Error(`expected the spreadsheet viewer's ${what} once, found ${found}`);
  return code.replace(pattern, (_, ...groups: string[]) => by(...groups));
}

// The viewer logs every workbook it has read to the console, which keeps the whole parsed workbook
// (hundreds of MB for 50,000 rows) reachable from the console for the page's life, long after its
// preview has closed.
const WORKBOOK_LOGGED = /console\.log\((\w+),"workbook"\);/;

export function withoutLoggedWorkbook(code: string): string {
  return replaceOnce(code, WORKBOOK_LOGGED, () => "", "logging of the workbook");
}

// The viewer's copy of Node's Buffer copies a byte array into a new buffer one byte at a time; the
// workbook's reader makes a buffer of every piece of the file it inflates, so a 30 MB sheet spent
// seconds of the page's thread in that loop alone. A byte array is copied whole: the same bytes.
const BYTE_BY_BYTE =
  /for\(var (\w)=(\w)\.length<0\?0:0\|(\w+)\(\2\.length\),(\w)=(\w+)\(\1\),(\w)=0;\6<\1;\6\+=1\)\4\[\6\]=255&\2\[\6\];return \4\}/;

export function withWholeByteCopies(code: string): string {
  return replaceOnce(
    code,
    BYTE_BY_BYTE,
    (length, array, checked, buffer, create, index) =>
      `var ${length}=${array}.length<0?0:0|${checked}(${array}.length),${buffer}=${create}(${length}),${index}=0;` +
      `if(${array} instanceof Uint8Array)return ${buffer}.set(${array}.subarray(0,${length})),${buffer};` +
      `for(;${index}<${length};${index}+=1)${buffer}[${index}]=255&${array}[${index}];return ${buffer}}`,
    "byte-by-byte buffer copy",
  );
}

// The workbook's reader feeds its XML parser the sheets 16 KB at a time, but nothing between the
// pieces lets the page answer: a 50,000-row sheet was parsed in one task of seconds. Here the
// pieces reach the parser through a queue that gives the page its turn whenever it has worked for
// a few tens of milliseconds, so the sheet is read in parts while the page stays live.
const PIECES_READ = /(\{eventType:"closetag",value:\w+\}\)\}\)\),\w+=!1,\w+=!1,\w+\.prev=9,\w+=\w+\()(\w+)\)/;

const WORK_PER_TURN_MS = 40;

/** Plain script, put before the viewer's code: it runs inside it. */
const IN_TURNS = `function querrinReadInTurns(source) {
  return (async function* () {
    var since = performance.now();
    for await (var piece of source) {
      yield piece;
      if (performance.now() - since > ${WORK_PER_TURN_MS}) {
        await new Promise(function (turn) { setTimeout(turn); });
        since = performance.now();
      }
    }
  })();
}
`;

export function withSheetsReadInTurns(code: string): string {
  return (
    IN_TURNS +
    replaceOnce(
      code,
      PIECES_READ,
      (head, source) => `${head}querrinReadInTurns(${source}))`,
      "reading of XML pieces",
    )
  );
}

export function spreadsheetViewerScripts(): Plugin {
  return {
    name: "querrin-spreadsheet-viewer-scripts",
    enforce: "pre",
    transform(code, id) {
      if (!VIEWER.test(id.split("?")[0])) return null;
      return { code: withSheetsReadInTurns(withWholeByteCopies(withoutLoggedWorkbook(code))), map: null };
    },
  };
}
