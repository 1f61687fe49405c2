// The pure rules of a view's search history: newest first, one entry per trimmed text, at most 50.

import { timeMsField } from "../fileTime";
import { countField, fieldsOf, objectField, textField } from "../stored/storedFields";
import { makeTimeId } from "../storedList";

export const HISTORY_LIMIT = 50;

export interface SearchHistoryEntry {
  id: string;
  search_content: string;
  params: Record<string, unknown>;
  result_count: number;
  timestamp: number;
}

/**
 * An element of a stored list as the drop-down shows it and a view applies it, or null for one
 * without a text id or query. Parameters that are no object read as none, a count or time of the
 * wrong type as 0; only the fields read here are kept. What the parameters hold is checked by the
 * view that applies them.
 */
export function readHistoryEntry(value: unknown): SearchHistoryEntry | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const id = textField(fields.id);
  const text = textField(fields.search_content);
  if (!id || text === undefined || text.trim() === "") return null;
  return {
    id,
    search_content: text,
    params: objectField(fields.params) ?? {},
    result_count: countField(fields.result_count) ?? 0,
    timestamp: timeMsField(fields.timestamp) ?? 0,
  };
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
