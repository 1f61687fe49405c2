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

// The zip reader inflates a sheet 16 KB of input at a time, each piece scheduled through a
// next-tick queue that runs every piece queued, new ones too, before the page gets its turn: the
// 20 MB sheet of a 50,000-row workbook was inflated in one task of over a second. Here a piece is
// scheduled so that the page gets its turn whenever the reader has worked for a few tens of
// milliseconds.
const ZIP_PIECE_SCHEDULED =
  /(\w+)\.delay=function\((\w+),(\w+),(\w+)\)\{(\w+)\(\(function\(\)\{\2\.apply\(\4\|\|null,\3\|\|\[\]\)\}\)\)\}/;

const IN_ZIP_TURNS = `var querrinZipTurnSince = performance.now();
function querrinZipPieceInTurn(schedule, piece) {
  if (performance.now() - querrinZipTurnSince < ${WORK_PER_TURN_MS}) return schedule(piece);
  setTimeout(function () { querrinZipTurnSince = performance.now(); piece(); });
}
`;

export function withZipReadInTurns(code: string): string {
  return (
    IN_ZIP_TURNS +
    replaceOnce(
      code,
      ZIP_PIECE_SCHEDULED,
      (utils, work, args, self, schedule) =>
        `${utils}.delay=function(${work},${args},${self}){querrinZipPieceInTurn(${schedule},(function(){${work}.apply(${self}||null,${args}||[])}))}`,
      "scheduling of zip pieces",
    )
  );
}

// The zip reader joins the inflated pieces of a file with the Buffer copy's concat, which copies
// every piece twice through the copy's slow paths (hundreds of ms for a 20 MB sheet, in one
// step). The pieces are joined into one byte array instead, which the Buffer then views.
const PIECES_JOINED = /case"nodebuffer":return (\w+)\.concat\((\w+)\)/;

const JOINED = `function querrinJoinedPieces(Buffer, pieces) {
  var length = 0, at = 0, i;
  for (i = 0; i < pieces.length; i++) length += pieces[i].length;
  var joined = new Uint8Array(length);
  for (i = 0; i < pieces.length; i++) { joined.set(pieces[i], at); at += pieces[i].length; }
  return Buffer.from(joined.buffer, 0, length);
}
`;

export function withPiecesJoinedWhole(code: string): string {
  return (
    JOINED +
    replaceOnce(
      code,
      PIECES_JOINED,
      (buffer, pieces) => `case"nodebuffer":return querrinJoinedPieces(${buffer},${pieces})`,
      "joining of inflated pieces",
    )
  );
}

// The viewer converts every cell's style into a style of the grid, one deep copy per cell, and
// keeps each in the sheet's list: 50,000 rows made 300,000 styles, mostly equal, and seconds of
// copying and collecting. A style is converted once per sheet and its place in the list shared by
// every cell whose style is the same; the grid draws a cell from its style's place, so it draws
// the same.
const STYLE_PER_CELL =
  /(\w+)\.styles\.push\((\w+)\((\w+)\)\),(\1\.rows\[\w+\]\.cells\[\w+\]\.style)=\1\.styles\.length-1/;

const SHARED_STYLES = `var querrinStylePlaces = new WeakMap();
function querrinStylePlace(styles, cell, convert) {
  var places = querrinStylePlaces.get(styles);
  if (!places) querrinStylePlaces.set(styles, (places = new Map()));
  var key = JSON.stringify(cell.style === undefined ? null : cell.style), place = places.get(key);
  if (place === undefined) { place = styles.push(convert(cell)) - 1; places.set(key, place); }
  return place;
}
`;

export function withStylesShared(code: string): string {
  return (
    SHARED_STYLES +
    replaceOnce(
      code,
      STYLE_PER_CELL,
      (sheet, convert, cell, cellStyle) =>
        `${cellStyle}=querrinStylePlace(${sheet}.styles,${cell},${convert})`,
      "conversion of a style per cell",
    )
  );
}

// Once the workbook's files are parsed, its reader resolves every cell's string and style, then
// builds the workbook's rows and cells from them; the viewer then converts the cells for the grid
// and loads them into it. Each step takes hundreds of ms for 50,000 rows; chained by promises they
// ran as one task of seconds. The page gets its turn between them. (The reader is compiled to a
// state machine: a new state between its last two steps waits for the turn.)
const CELLS_RESOLVED_THEN_BUILT =
  /case (\d+):return this\.reconcile\((\w+),(\w+)\),(this\.workbook\.model=\2,(\w+)\.abrupt\("return",this\.workbook\));case (\d+):/;
const WORKBOOK_READ = /(\(new \w+\.Workbook\)\.xlsx\.load\(\w+\))\}catch/;
const CELLS_LOADED =
  /,(\w+\(\)),(\w+\.loadData\(\w+\),\w+\(\w+,\w+,\w+\._worksheets\[\w+\],\w+,\w+\.options\),\w+\("rendered"\),\w+\("switchSheet",0\))\}/;

const AFTER_TURN = `function querrinAfterTurn(value) {
  return new Promise(function (next) { setTimeout(function () { next(value); }); });
}
`;

export function withWorkbookDrawnInTurns(code: string): string {
  const built = replaceOnce(
    code,
    CELLS_RESOLVED_THEN_BUILT,
    (resolved, model, options, build, state, end) => {
      const between = Number(resolved) + 1;
      if (between >= Number(end)) throw new Error("expected a free state of the workbook's reader");
      return (
        `case ${resolved}:return this.reconcile(${model},${options}),${state}.next=${between},querrinAfterTurn();` +
        `case ${between}:return ${build};case ${end}:`
      );
    },
    "building of the workbook",
  );
  const read = replaceOnce(
    built,
    WORKBOOK_READ,
    (load) => `${load}.then(querrinAfterTurn)}catch`,
    "reading of the workbook",
  );
  return (
    AFTER_TURN +
    replaceOnce(
      read,
      CELLS_LOADED,
      (clear, load) => `,${clear};return querrinAfterTurn().then(function(){${load}})}`,
      "loading of the converted cells",
    )
  );
}

export function spreadsheetViewerScripts(): Plugin {
  return {
    name: "querrin-spreadsheet-viewer-scripts",
    enforce: "pre",
    transform(code, id) {
      if (!VIEWER.test(id.split("?")[0])) return null;
      const steps = [
        withoutLoggedWorkbook,
        withWholeByteCopies,
        withSheetsReadInTurns,
        withZipReadInTurns,
        withPiecesJoinedWhole,
        withStylesShared,
        withWorkbookDrawnInTurns,
      ];
      return { code: steps.reduce((changed, step) => step(changed), code), map: null };
    },
  };
}
