// A deterministic, realistic set of hits for the search endpoints: folders and files over several
// servers, with real sizes and FILETIME values. Generated on first use and shared by all fake servers
// of a process; the helpers filter, sort and cut start/end windows the way the real server answers.
import type { WireResultRow as ResultRow, WireSearchResponse as SearchResponse } from "../../src/app/api";
import { CORPUS_SERVERS, EXTENSIONS, FILE_STEMS, FOLDER_NAMES } from "./corpusNames";

export const DEFAULT_CORPUS_SIZE = 300_000;
export type SortKey = "name" | "full_path" | "size" | "modified" | "ext";

const OLDEST_MS = Date.UTC(2012, 0, 1);
const NEWEST_MS = Date.UTC(2025, 5, 1);

// The server's own arithmetic, written out here so that the client's conversion is checked against
// it rather than against itself: 100 ns ticks since 1601-01-01 UTC.
const MS_FROM_1601_TO_1970 = 11644473600000;
const TICKS_PER_MS = 10000;

export function msToFileTime(ms: number): number {
  return (ms + MS_FROM_1601_TO_1970) * TICKS_PER_MS;
}

/** mulberry32: small, fast and the same on every run. */
export function prng(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function extensionOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot <= 0 || dot === name.length - 1 ? "" : name.slice(dot + 1).toLowerCase();
}

function generate(size: number, seed: number): ResultRow[] {
  const random = prng(seed);
  const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)];
  const rows: ResultRow[] = [];
  for (const server of CORPUS_SERVERS) {
    const budget = Math.round(size * server.share);
    const folderBudget = Math.max(server.roots.length, Math.round(budget / 12));
    const join = (parent: string, name: string) =>
      parent.endsWith(server.separator) ? parent + name : parent + server.separator + name;
    const modified = () => msToFileTime(OLDEST_MS + Math.floor(random() * (NEWEST_MS - OLDEST_MS)));

    // Folders first, breadth first from the roots, so every file's parent is itself a row.
    const folders: string[] = [...server.roots];
    const seen = new Set<string>(folders);
    for (let i = 0; folders.length < folderBudget && i < folders.length; i++) {
      const children = 2 + Math.floor(random() * 6);
      for (let c = 0; c < children && folders.length < folderBudget; c++) {
        const base = pick(FOLDER_NAMES);
        let name = base;
        for (let n = 2; seen.has(join(folders[i], name)); n++) name = `${base} (${n})`;
        const path = join(folders[i], name);
        seen.add(path);
        folders.push(path);
        rows.push({
          name,
          full_path: path,
          server_name: server.name,
          size: 0,
          modified: modified(),
          folder: true,
          ext: "",
        });
      }
    }
    const fileCount = budget - (folders.length - server.roots.length);
    for (let i = 0; i < fileCount; i++) {
      const [ext, median] = pick(EXTENSIONS);
      const parent = folders[Math.floor(random() * folders.length)];
      const stem = `${pick(FILE_STEMS)}${i % 7 === 0 ? ` ${i}` : ""}`;
      let name = ext ? `${stem}.${ext}` : stem;
      for (let n = 2; seen.has(join(parent, name)); n++)
        name = ext ? `${stem} (${n}).${ext}` : `${stem} (${n})`;
      seen.add(join(parent, name));
      // Log-normal scatter around the median, the shape real file sizes have.
      const bytes = Math.max(0, Math.round(median * Math.exp((random() + random() + random() - 1.5) * 2.5)));
      rows.push({
        name,
        full_path: join(parent, name),
        server_name: server.name,
        size: bytes,
        modified: modified(),
        folder: false,
        ext: extensionOf(name),
      });
    }
  }
  return rows;
}

function compareText(a: string, b: string): number {
  const la = a.toLowerCase();
  const lb = b.toLowerCase();
  if (la !== lb) return la < lb ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

/** The last word of every order, so that equal keys still come out in one fixed order. */
function compareIdentity(a: ResultRow, b: ResultRow): number {
  return compareText(a.full_path, b.full_path) || compareText(a.server_name, b.server_name);
}

/** Each row's place in the identity order (path, then server), the tie-break of every sort. */
function identityRanks(rows: readonly ResultRow[]): Int32Array {
  const lowerPath = rows.map((row) => row.full_path.toLowerCase());
  const order = rows.map((_, i) => i);
  order.sort((a, b) =>
    lowerPath[a] !== lowerPath[b]
      ? lowerPath[a] < lowerPath[b]
        ? -1
        : 1
      : compareIdentity(rows[a], rows[b]),
  );
  const ranks = new Int32Array(rows.length);
  order.forEach((row, rank) => (ranks[row] = rank));
  return ranks;
}

/** `rows` ordered by `key`, equal keys by path and server. Keys are prepared once up front, which
 * makes sorting the full corpus several times faster than comparing rows directly. */
export function sortRows(
  rows: readonly ResultRow[],
  key: SortKey,
  ascending = true,
  ranks: Int32Array = identityRanks(rows),
): ResultRow[] {
  const direction = ascending ? 1 : -1;
  const order = rows.map((_, i) => i);
  if (key === "size" || key === "modified") {
    order.sort((a, b) => direction * (rows[a][key] - rows[b][key] || ranks[a] - ranks[b]));
  } else {
    const lower = rows.map((row) => (row[key] ?? "").toLowerCase());
    order.sort((a, b) => {
      const la = lower[a];
      const lb = lower[b];
      if (la !== lb) return la < lb ? -direction : direction;
      return direction * (compareText(rows[a][key] ?? "", rows[b][key] ?? "") || ranks[a] - ranks[b]);
    });
  }
  return order.map((i) => rows[i]);
}

/** Hits `start` to `end` (0-based, both inclusive) of an ordered result, fewer at its end. */
export function windowOf(rows: readonly ResultRow[], start: number, end: number): SearchResponse {
  const from = Math.max(0, Math.floor(start));
  const to = Math.min(rows.length - 1, Math.floor(end));
  return { total: rows.length, data: to < from ? [] : rows.slice(from, to + 1) };
}

export interface CorpusQuery {
  filter?: (row: ResultRow) => boolean;
  sortBy?: SortKey;
  ascending?: boolean;
  start: number;
  end: number;
}

export class Corpus {
  private generated?: ResultRow[];
  private sortedCache = new Map<string, ResultRow[]>();
  private byPath?: Map<string, ResultRow>;
  private ranks?: Int32Array;

  constructor(
    readonly size = DEFAULT_CORPUS_SIZE,
    readonly seed = 20240101,
  ) {}

  /** Every row, in generation order (the server's order when no sort is asked for). */
  rows(): readonly ResultRow[] {
    this.generated ??= generate(this.size, this.seed);
    return this.generated;
  }

  /** Every row ordered by `key`; cached, since paging asks for the same order again and again. */
  sorted(key: SortKey, ascending = true): readonly ResultRow[] {
    const cacheKey = `${key}:${ascending}`;
    let sorted = this.sortedCache.get(cacheKey);
    if (!sorted) {
      this.ranks ??= identityRanks(this.rows());
      sorted = sortRows(this.rows(), key, ascending, this.ranks);
      this.sortedCache.set(cacheKey, sorted);
    }
    return sorted;
  }

  /** The row a server holds at a full path, for the file endpoints. */
  find(serverName: string, fullPath: string): ResultRow | undefined {
    this.byPath ??= new Map(this.rows().map((row) => [`${row.server_name}\n${row.full_path}`, row]));
    return this.byPath.get(`${serverName}\n${fullPath}`);
  }

  /** Filter (keeping the chosen order), then cut the window. */
  query({ filter, sortBy, ascending = true, start, end }: CorpusQuery): SearchResponse {
    const ordered = sortBy ? this.sorted(sortBy, ascending) : this.rows();
    return windowOf(filter ? ordered.filter(filter) : ordered, start, end);
  }
}

let shared: Corpus | undefined;

/** The corpus every fake server of this process uses unless a test swaps its own into the state. */
export function defaultCorpus(): Corpus {
  shared ??= new Corpus();
  return shared;
}
