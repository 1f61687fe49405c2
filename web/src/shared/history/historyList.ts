// The pure rules of a view's search history: newest first, one entry per trimmed text, at most 50.

import { isPlainObject, makeTimeId } from "../storedList";

export const HISTORY_LIMIT = 50;

export interface SearchHistoryEntry {
  id: string;
  search_content: string;
  params: Record<string, unknown>;
  result_count: number;
  timestamp: number;
}

/** An element of a stored list that the drop-down can show and a view can apply. */
export function isHistoryEntry(value: unknown): value is SearchHistoryEntry {
  return (
    isPlainObject(value) &&
    typeof value.id === "string" &&
    typeof value.search_content === "string" &&
    isPlainObject(value.params) &&
    Number.isFinite(value.result_count) &&
    Number.isFinite(value.timestamp)
  );
}

/** The list after recording one search; unchanged for an empty or blank text. */
export function addHistoryEntry(
  list: readonly SearchHistoryEntry[],
  text: string,
  params: Record<string, unknown>,
  resultCount: number,
  now: number = Date.now(),
): SearchHistoryEntry[] {
  const trimmed = text.trim();
  if (trimmed === "") return [...list];
  const entry: SearchHistoryEntry = {
    id: makeTimeId(now),
    search_content: trimmed,
    params: { ...params },
    result_count: resultCount,
    timestamp: now,
  };
  return [entry, ...list.filter((e) => e.search_content !== trimmed)].slice(0, HISTORY_LIMIT);
}
