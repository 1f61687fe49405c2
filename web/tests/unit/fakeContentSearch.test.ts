// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import type { ContentSearchRequest } from "../../src/content-search/contentSearchRequest";
import { Corpus } from "../fake-server/corpus";
import { contentDocuments } from "../fake-server/contentCorpus";
import { answerContentSearch } from "../fake-server/endpoints/content-search";
import { DEFAULT_TOKEN, startFakeServer, type FakeServer } from "../fake-server/server";
import type { FakeState } from "../fake-server/types";

const corpus = new Corpus(30_000);
const state = { corpus, extra: new Map() } as unknown as FakeState;
const documents = contentDocuments(corpus);

const request = (changes: Partial<ContentSearchRequest>): Partial<ContentSearchRequest> => ({
  linear: false,
  search_content: "report",
  mode: "regular",
  fuzzy_distance: 2,
  score_top_k: 100,
  sort_by: "none",
  sort_asc: false,
  snippet: false,
  snippet_radius: 100,
  start: 0,
  end: 9999,
  ...changes,
});
const pathsOf = (rows: { full_path: string }[]) => rows.map((row) => row.full_path);
const textOf = (path: string) => documents.find((d) => d.row.full_path === path)!.words;

describe("fake content search", () => {
  it("holds thousands of documents in several languages", () => {
    expect(documents.length).toBeGreaterThanOrEqual(2000);
    expect(new Set(documents.map((d) => d.language)).size).toBeGreaterThanOrEqual(4);
  });

  it.each<[string, Partial<ContentSearchRequest>, (words: string[]) => boolean]>([
    ["regular: whole words", {}, (w) => w.includes("report")],
    [
      "regular: every term",
      { search_content: "report<and>budget" },
      (w) => w.includes("report") && w.includes("budget"),
    ],
    [
      "regular: either term",
      { search_content: "报告<or>отчёт" },
      (w) => w.includes("报告") || w.includes("отчёт"),
    ],
    [
      "regular: a term excluded",
      { search_content: "report<and><not>budget" },
      (w) => w.includes("report") && !w.includes("budget"),
    ],
    ["prefix", { mode: "prefix", search_content: "rech" }, (w) => w.some((x) => x.startsWith("rech"))],
    [
      "fuzzy within the distance",
      { mode: "fuzzy", search_content: "reprot", fuzzy_distance: 2 },
      (w) => w.includes("report"),
    ],
    ["regex", { mode: "regex", search_content: "stra(ß|ss)e" }, (w) => w.includes("straße")],
    [
      "linear wildcard",
      { linear: true, mode: "wildcard", search_content: "*ung" },
      (w) => w.some((x) => x.endsWith("ung")),
    ],
  ])("%s", (_, changes, expected) => {
    const reply = answerContentSearch(state, request(changes));
    const wanted = documents.filter((d) => expected(d.words)).map((d) => d.row.full_path);
    expect(reply.total).toBe(wanted.length);
    expect(reply.total).toBeGreaterThan(0);
    expect(pathsOf(reply.data)).toEqual(wanted);
  });

  it("cuts inclusive windows out of one order, the total staying", () => {
    const all = answerContentSearch(state, request({}));
    const second = answerContentSearch(state, request({ start: 10, end: 19 }));
    const last = answerContentSearch(state, request({ start: all.total - 3, end: all.total + 50 }));
    expect(second.total).toBe(all.total);
    expect(pathsOf(second.data)).toEqual(pathsOf(all.data.slice(10, 20)));
    expect(last.data).toHaveLength(3);
  });

  it("the score sort keeps the top K, best first or last", () => {
    const all = answerContentSearch(state, request({}));
    const down = answerContentSearch(state, request({ sort_by: "score", score_top_k: 20 }));
    const up = answerContentSearch(state, request({ sort_by: "score", score_top_k: 20, sort_asc: true }));
    const scores = down.data.map((row) => row.score!);
    expect(down.total).toBe(20);
    expect(scores).toEqual([...scores].sort((a, b) => b - a));
    expect(scores[0]).toBe(Math.max(...all.data.map((row) => row.score!)));
    expect(pathsOf(up.data)).toEqual(pathsOf(down.data).reverse());
  });

  it("the file sort selects and orders the hits by the condition", () => {
    const condition = {
      search_content: "*",
      mode: "wildcard",
      case_sensitive: false,
      search_by: "name",
      sort_by: "size",
      sort_asc: true,
      content_plugin: [""],
      kind: 2,
      ext: ["txt", "md"],
      start: 0,
      end: 1,
    };
    const reply = answerContentSearch(state, request({ sort_by: "file", file_search_condition: condition }));
    const sizes = reply.data.map((row) => row.size);
    expect(reply.total).toBeGreaterThan(0);
    expect(reply.data.every((row) => ["txt", "md"].includes(row.ext!))).toBe(true);
    expect(reply.data.every((row) => textOf(row.full_path).includes("report"))).toBe(true);
    expect(sizes).toEqual([...sizes].sort((a, b) => a - b));
    // Without the file sort the condition is not applied.
    expect(answerContentSearch(state, request({ file_search_condition: condition })).total).toBeGreaterThan(
      reply.total,
    );
  });

  it("snippets mark the hits around the first one, within the radius", () => {
    const reply = answerContentSearch(state, request({ snippet: true, snippet_radius: 20, end: 50 }));
    for (const row of reply.data) {
      expect(row.snippet).toContain("<em>report</em>");
      expect(row.snippet!.replace(/<\/?em>/g, "").length).toBeLessThanOrEqual(20 * 2 + 40);
    }
    expect(answerContentSearch(state, request({ end: 5 })).data[0]).not.toHaveProperty("snippet");
  });
});

describe("fake content search over HTTP", () => {
  let server: FakeServer | undefined;
  afterEach(async () => server?.close());

  it.each([
    [{ linear: true, mode: "regular" }, 400],
    [{ linear: false, mode: "wildcard" }, 400],
    [{ start: 1.5 }, 400],
    [{}, 200],
  ])("%j answers %i", async (changes, status) => {
    server = await startFakeServer();
    // The small corpus: the default one takes seconds to generate.
    server.state.corpus = corpus;
    const response = await fetch(`${server.url}/api/content_search`, {
      method: "POST",
      headers: { Authorization: DEFAULT_TOKEN, "Content-Type": "application/json" },
      body: JSON.stringify(request({ end: 9, ...changes })),
    });
    expect(response.status).toBe(status);
    if (status === 200) expect((await response.json()).data).toHaveLength(10);
  });
});
