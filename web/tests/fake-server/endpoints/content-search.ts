// POST /api/content_search over the documents of contentCorpus.ts, read the way the real server
// reads it: the rewritten query (<and>, <or>, <not>) matched in the chosen mode, modes checked
// against the linear setting, a score per hit with top-K under the score sort, the file-search
// condition selecting and ordering the documents by their files under the file sort, snippets
// with <em> around the hits, and the start/end window with the total of all hits.
//
// A test that needs a result far beyond the documents sets `setSyntheticContentSearch`: every query
// then answers `total` hits made up by index.
import type { WireResultRow as ResultRow, WireSearchResponse as SearchResponse } from "../../../src/app/api";
import type { ContentSearchRequest } from "../../../src/content-search/contentSearchRequest";
import { sortRows, windowOf, type SortKey } from "../corpus";
import { contentDocuments, type ContentDocument } from "../contentCorpus";
import type { EndpointRegistry, FakeState } from "../types";
import { BadRequest, requestFilter, syntheticRow } from "./search";

type WordTest = (word: string) => boolean;
interface Term {
  negated: boolean;
  test: WordTest;
  /** Whole-text test for modes that look beyond single words. */
  textTest?: (text: string) => boolean;
}

const LINEAR_MODES = new Set(["regex", "wildcard"]);
const INDEXED_MODES = new Set(["regex", "regular", "prefix", "fuzzy"]);
const FILE_SORT_KEYS = new Set<SortKey>(["name", "full_path", "size", "modified", "ext"]);

function levenshtein(a: string, b: string, limit: number): number {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  let previous = Array.from({ length: b.length + 1 }, (_, i) => i);
  for (let i = 1; i <= a.length; i++) {
    const current = [i];
    for (let j = 1; j <= b.length; j++) {
      current[j] = Math.min(
        previous[j] + 1,
        current[j - 1] + 1,
        previous[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1),
      );
    }
    previous = current;
  }
  return previous[b.length];
}

function globToRegExp(term: string): RegExp {
  const source = term
    .replace(/[.+^${}()|[\]\\]/g, "\\$&")
    .replace(/\*/g, ".*")
    .replace(/\?/g, ".");
  return new RegExp(`^${source}$`, "iu");
}

function wordTest(term: string, mode: string, distance: number): WordTest {
  const lower = term.toLowerCase();
  switch (mode) {
    case "prefix":
      return (word) => word.startsWith(lower);
    case "fuzzy":
      return (word) => levenshtein(word, lower, distance) <= distance;
    case "wildcard": {
      if (!/[*?]/.test(term)) return (word) => word.includes(lower);
      const pattern = globToRegExp(term);
      return (word) => pattern.test(word);
    }
    default:
      return (word) => word === lower;
  }
}

/** OR of AND groups of (possibly negated) terms; regex mode takes the whole query as one pattern. */
function parseContentQuery(request: Partial<ContentSearchRequest>): Term[][] {
  const mode = request.mode ?? "regular";
  const query = request.search_content ?? "";
  if (mode === "regex") {
    let pattern: RegExp;
    try {
      pattern = new RegExp(query, "iu");
    } catch (error) {
      throw new BadRequest(`invalid regular expression: ${String(error)}`);
    }
    return [[{ negated: false, test: (word) => pattern.test(word), textTest: (text) => pattern.test(text) }]];
  }
  const distance = request.fuzzy_distance ?? 2;
  return query.split("<or>").map((group) =>
    group
      .split("<and>")
      .map((piece) => piece.replace(/<left>|<right>/g, "").trim())
      .filter((piece) => piece !== "" && piece !== "<not>")
      .map((piece) => {
        const negated = piece.startsWith("<not>");
        return { negated, test: wordTest(negated ? piece.slice(5) : piece, mode, distance) };
      }),
  );
}

interface Hit {
  document: ContentDocument;
  score: number;
  /** Word positions that matched a term. */
  matched: number[];
}

function matchDocument(document: ContentDocument, groups: Term[][]): Hit | null {
  for (const group of groups) {
    if (group.length === 0) continue;
    const matched = new Set<number>();
    let ok = true;
    for (const term of group) {
      const positions: number[] = [];
      document.words.forEach((word, i) => {
        if (term.test(word)) positions.push(i);
      });
      const found = positions.length > 0 || (term.textTest?.(document.text) ?? false);
      if (found === term.negated) {
        ok = false;
        break;
      }
      if (!term.negated) positions.forEach((p) => matched.add(p));
    }
    if (!ok) continue;
    const hits = [...matched].sort((a, b) => a - b);
    // Term frequency over document length, as a content index weighs it; two decimals' worth of spread.
    const score = Math.round((hits.length / Math.sqrt(document.words.length)) * 10_000) / 1000;
    return { document, score, matched: hits };
  }
  return null;
}

const escapeHtml = (text: string) =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

/** Up to `radius` characters each side of the first hit, every hit word in <em>. */
export function snippetOf(hit: Hit, radius: number): string {
  const { words } = hit.document;
  const offsets: number[] = [];
  let at = 0;
  for (const word of words) {
    offsets.push(at);
    at += word.length + 1;
  }
  const first = hit.matched[0] ?? 0;
  const from = Math.max(0, offsets[first] - radius);
  const to = offsets[first] + words[first].length + radius;
  const marked = new Set(hit.matched);
  const shown: string[] = [];
  words.forEach((word, i) => {
    if (offsets[i] + word.length <= from || offsets[i] >= to) return;
    shown.push(marked.has(i) ? `<em>${escapeHtml(word)}</em>` : escapeHtml(word));
  });
  return shown.join(" ");
}

function requireWhole(
  request: Partial<ContentSearchRequest>,
  field: keyof ContentSearchRequest,
  fallback: number,
) {
  const value = request[field];
  if (value === undefined) return fallback;
  if (typeof value !== "number" || !Number.isInteger(value)) {
    throw new BadRequest(`${field} must be a whole number, got ${JSON.stringify(value)}`);
  }
  return value;
}

function checkMode(request: Partial<ContentSearchRequest>): void {
  const mode = request.mode ?? "regular";
  const allowed = request.linear === true ? LINEAR_MODES : INDEXED_MODES;
  if (!allowed.has(mode)) {
    throw new BadRequest(
      `mode ${mode} is not available ${request.linear ? "with" : "without"} linear search`,
    );
  }
}

const withScore = (hit: Hit): ResultRow => ({ ...hit.document.row, score: hit.score });

/** The hits in the order the request asks for; under the score sort only the top K of them. */
function orderedHits(state: FakeState, request: Partial<ContentSearchRequest>): Hit[] {
  const groups = parseContentQuery(request);
  let documents = contentDocuments(state.corpus);
  const ascending = request.sort_asc === true;
  const condition = request.sort_by === "file" ? request.file_search_condition : undefined;
  if (condition) {
    const filter = requestFilter(condition);
    const sortKey = FILE_SORT_KEYS.has(condition.sort_by as SortKey)
      ? (condition.sort_by as SortKey)
      : "modified";
    const byRow = new Map(documents.map((d) => [d.row, d]));
    const rows = sortRows(documents.map((d) => d.row).filter(filter), sortKey, condition.sort_asc !== false);
    documents = rows.map((row) => byRow.get(row)!);
  } else if (request.sort_by === "file") {
    const byRow = new Map(documents.map((d) => [d.row, d]));
    documents = sortRows(
      documents.map((d) => d.row),
      "full_path",
      ascending,
    ).map((row) => byRow.get(row)!);
  }
  const hits = documents.map((d) => matchDocument(d, groups)).filter((hit): hit is Hit => hit !== null);
  if (request.sort_by !== "score") return hits;
  const topK = requireWhole(request, "score_top_k", 100);
  const best = [...hits].sort((a, b) => b.score - a.score).slice(0, Math.max(0, topK));
  return ascending ? best.reverse() : best;
}

export interface SyntheticContentSearch {
  total: number;
}

const SYNTHETIC_KEY = "contentSearch.synthetic";

/** Makes every query answer `total` made-up hits (null: back to the documents). */
export function setSyntheticContentSearch(state: FakeState, synthetic: SyntheticContentSearch | null): void {
  if (synthetic) state.extra.set(SYNTHETIC_KEY, synthetic);
  else state.extra.delete(SYNTHETIC_KEY);
}

/** Hit `index` of a synthetic result. */
export function syntheticContentRow(index: number, snippet: boolean): ResultRow {
  const row: ResultRow = { ...syntheticRow(index), score: (index % 100) / 10 };
  if (snippet) row.snippet = `line ${index} <em>hit</em>`;
  return row;
}

const lastResult = new WeakMap<FakeState, { key: string; corpus: unknown; hits: Hit[] }>();

export function answerContentSearch(
  state: FakeState,
  request: Partial<ContentSearchRequest>,
): SearchResponse {
  checkMode(request);
  const start = requireWhole(request, "start", 0);
  const end = requireWhole(request, "end", start);
  const radius = requireWhole(request, "snippet_radius", 100);
  requireWhole(request, "fuzzy_distance", 2);
  const synthetic = state.extra.get(SYNTHETIC_KEY) as SyntheticContentSearch | undefined;
  if (synthetic) {
    const total =
      request.sort_by === "score" ? Math.min(synthetic.total, request.score_top_k ?? 100) : synthetic.total;
    const data: ResultRow[] = [];
    for (let i = Math.max(0, start); i <= Math.min(total - 1, end); i++) {
      data.push(syntheticContentRow(i, request.snippet === true));
    }
    return { total, data };
  }
  const key = JSON.stringify({
    ...request,
    start: undefined,
    end: undefined,
    snippet: undefined,
    snippet_radius: undefined,
  });
  let cached = lastResult.get(state);
  if (!cached || cached.key !== key || cached.corpus !== state.corpus) {
    cached = { key, corpus: state.corpus, hits: orderedHits(state, request) };
    lastResult.set(state, cached);
  }
  const window = windowOf(
    cached.hits.map((hit) => hit.document.row),
    start,
    end,
  );
  const hits = cached.hits.slice(Math.max(0, start), Math.max(0, start) + window.data.length);
  return {
    total: window.total,
    data: hits.map((hit) => {
      const row = withScore(hit);
      if (request.snippet === true) row.snippet = snippetOf(hit, radius);
      return row;
    }),
  };
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/api/content_search", (request, { state, authorized }) => {
    if (!authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    let body: Partial<ContentSearchRequest>;
    try {
      body = request.json<Partial<ContentSearchRequest>>();
    } catch {
      return { status: 400, json: { message: "body is not JSON" } };
    }
    try {
      return { json: answerContentSearch(state, body) };
    } catch (error) {
      if (error instanceof BadRequest) return { status: 400, json: { message: error.message } };
      throw error;
    }
  });
}
