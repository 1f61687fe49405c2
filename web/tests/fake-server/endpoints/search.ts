// POST /api/search over the corpus, with the request read the way the real server reads it:
// query tokens (<and>, <or>, <not>, <left>, <right>) in wildcard mode, a regular expression in regex
// mode, path scoping, folders/files, extension lists, date and size bounds, sorting, and the
// start/end window with the total of all hits.
//
// A test that needs a result far beyond the corpus (tens of millions of hits) sets a synthetic result
// with `setSyntheticSearch`: every query that matches at all then answers from rows made up by index.
import type { WireResultRow as ResultRow, WireSearchResponse as SearchResponse } from "../../../src/app/api";
import type { SearchRequest } from "../../../src/search/searchRequest";
import { msToFileTime, windowOf, type Corpus, type SortKey } from "../corpus";
import type { EndpointRegistry, FakeState } from "../types";

type Matcher = (text: string) => boolean;

const SORT_KEYS = new Set<SortKey>(["name", "full_path", "size", "modified", "ext"]);
const TOKEN = /<and>|<or>|<not>|<left>|<right>/g;

export class BadRequest extends Error {}

/** A wildcard term: "*" any run, "?" one character; without either it matches anywhere. */
function termMatcher(term: string, caseSensitive: boolean): Matcher {
  const flags = caseSensitive ? "u" : "iu";
  if (!/[*?]/.test(term)) {
    if (caseSensitive) return (text) => text.includes(term);
    const lower = term.toLowerCase();
    return (text) => text.toLowerCase().includes(lower);
  }
  const source = term
    .replace(/[.+^${}()|[\]\\]/g, "\\$&")
    .replace(/\*/g, ".*")
    .replace(/\?/g, ".");
  const pattern = new RegExp(`^${source}$`, flags);
  return (text) => pattern.test(text);
}

/** Parses a rewritten query: OR of ANDs of (NOT)* (term | <left> query <right>). */
export function parseQuery(query: string, caseSensitive: boolean): Matcher {
  const tokens: string[] = [];
  let last = 0;
  for (const match of query.matchAll(TOKEN)) {
    if (match.index > last) tokens.push(query.slice(last, match.index));
    tokens.push(match[0]);
    last = match.index + match[0].length;
  }
  if (last < query.length) tokens.push(query.slice(last));
  let at = 0;

  const orExpr = (): Matcher => {
    const parts = [andExpr()];
    while (tokens[at] === "<or>") {
      at++;
      parts.push(andExpr());
    }
    return parts.length === 1 ? parts[0] : (text) => parts.some((part) => part(text));
  };
  const andExpr = (): Matcher => {
    const parts: Matcher[] = [];
    while (at < tokens.length && tokens[at] !== "<or>" && tokens[at] !== "<right>") {
      if (tokens[at] === "<and>") {
        at++;
        continue;
      }
      parts.push(unary());
    }
    return (text) => parts.every((part) => part(text));
  };
  const unary = (): Matcher => {
    const token = tokens[at++];
    if (token === "<not>") {
      const inner = at < tokens.length ? unary() : () => true;
      return (text) => !inner(text);
    }
    if (token === "<left>") {
      const inner = orExpr();
      if (tokens[at] === "<right>") at++;
      return inner;
    }
    return termMatcher(token, caseSensitive);
  };

  return orExpr();
}

function textMatcher(text: string, mode: string | undefined, caseSensitive: boolean): Matcher {
  if (mode === "regex") {
    let pattern: RegExp;
    try {
      pattern = new RegExp(text, caseSensitive ? "u" : "iu");
    } catch (error) {
      throw new BadRequest(`invalid regular expression: ${String(error)}`);
    }
    return (value) => pattern.test(value);
  }
  return parseQuery(text, caseSensitive);
}

function requireWholeNumber(request: Partial<SearchRequest>, field: keyof SearchRequest): number | undefined {
  const value = request[field];
  if (value === undefined) return undefined;
  if (typeof value !== "number" || !Number.isInteger(value)) {
    throw new BadRequest(`${field} must be a whole number, got ${JSON.stringify(value)}`);
  }
  return value;
}

/** The filter the request describes; throws BadRequest for a request the server would refuse. */
export function requestFilter(request: Partial<SearchRequest>): (row: ResultRow) => boolean {
  const caseSensitive = request.case_sensitive === true;
  const content = textMatcher(request.search_content ?? "", request.mode, caseSensitive);
  const byPath = request.search_by === "full_path";
  const path = request.path ? textMatcher(request.path, request.path_mode, caseSensitive) : undefined;
  const ext = request.kind === 2 && request.ext && request.ext.length > 0 ? new Set(request.ext) : undefined;
  const [sizeLeft, sizeRight] = [
    requireWholeNumber(request, "size_left"),
    requireWholeNumber(request, "size_right"),
  ];
  const [modLeft, modRight] = [request.modified_left, request.modified_right];
  return (row) =>
    (request.kind !== 1 || row.folder) &&
    (request.kind !== 2 || !row.folder) &&
    (!ext || ext.has(row.ext ?? "")) &&
    (sizeLeft === undefined || row.size >= sizeLeft) &&
    (sizeRight === undefined || row.size <= sizeRight) &&
    (modLeft === undefined || row.modified >= modLeft) &&
    (modRight === undefined || row.modified <= modRight) &&
    (!path || path(row.full_path)) &&
    content(byPath ? row.full_path : row.name);
}

export interface SyntheticSearch {
  total: number;
}

const SYNTHETIC_KEY = "search.synthetic";
const SYNTHETIC_BASE_MS = Date.UTC(2020, 0, 1);

/** Makes every matching query answer `total` made-up hits (null: back to the corpus). */
export function setSyntheticSearch(state: FakeState, synthetic: SyntheticSearch | null): void {
  if (synthetic) state.extra.set(SYNTHETIC_KEY, synthetic);
  else state.extra.delete(SYNTHETIC_KEY);
}

/** Hit `index` of a synthetic result; names sort in index order. */
export function syntheticRow(index: number): ResultRow {
  const name = `hit ${String(index).padStart(10, "0")}.txt`;
  return {
    name,
    full_path: `/synthetic/${name}`,
    server_name: "local",
    size: index,
    modified: msToFileTime(SYNTHETIC_BASE_MS + index * 1000),
    folder: false,
    ext: "txt",
  };
}

function syntheticWindow(total: number, ascending: boolean, start: number, end: number): SearchResponse {
  const from = Math.max(0, start);
  const to = Math.min(total - 1, end);
  const data: ResultRow[] = [];
  for (let i = from; i <= to; i++) data.push(syntheticRow(ascending ? i : total - 1 - i));
  return { total, data };
}

// Paging and scrolling ask for the same filtered order again and again, and every test's fake server
// starts on the same shared corpus with the same first queries. A corpus never changes once built,
// so a few recent results are kept per corpus, not per server.
const RESULTS_KEPT = 8;
const keptResults = new WeakMap<Corpus, Map<string, ResultRow[]>>();

function filteredOrder(corpus: Corpus, key: string, compute: () => ResultRow[]): ResultRow[] {
  let kept = keptResults.get(corpus);
  if (!kept) keptResults.set(corpus, (kept = new Map()));
  let rows = kept.get(key);
  if (rows) {
    kept.delete(key);
  } else {
    rows = compute();
    if (kept.size >= RESULTS_KEPT) kept.delete(kept.keys().next().value as string);
  }
  kept.set(key, rows);
  return rows;
}

export function answerSearch(state: FakeState, request: Partial<SearchRequest>): SearchResponse {
  const start = requireWholeNumber(request, "start") ?? 0;
  const end = requireWholeNumber(request, "end") ?? start;
  const sortBy = SORT_KEYS.has(request.sort_by as SortKey) ? (request.sort_by as SortKey) : undefined;
  const ascending = request.sort_asc !== false;
  const filter = requestFilter(request);

  const synthetic = state.extra.get(SYNTHETIC_KEY) as SyntheticSearch | undefined;
  if (synthetic) {
    return filter(syntheticRow(0))
      ? syntheticWindow(synthetic.total, ascending, start, end)
      : { total: 0, data: [] };
  }

  const { corpus } = state;
  const key = JSON.stringify({ ...request, start: undefined, end: undefined });
  const rows = filteredOrder(corpus, key, () =>
    (sortBy ? corpus.sorted(sortBy, ascending) : corpus.rows()).filter(filter),
  );
  return windowOf(rows, start, end);
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/api/search", (request, { state, authorized }) => {
    if (!authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    let body: Partial<SearchRequest>;
    try {
      body = request.json<Partial<SearchRequest>>();
    } catch {
      return { status: 400, json: { message: "body is not JSON" } };
    }
    try {
      return { json: answerSearch(state, body) };
    } catch (error) {
      if (error instanceof BadRequest) return { status: 400, json: { message: error.message } };
      throw error;
    }
  });
}
