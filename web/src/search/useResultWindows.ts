// Result windows of the file search: the shared windowed results with the
// file search's request, history entry and header sort. The window moves at
// once on the wheel and fetches after 100 ms; a page change snaps the window
// to the page's first hit.

import type { Ref } from "vue";
import type { SearchResponse } from "@/app/api";
import type { SearchForm } from "./searchForm";
import { saveFormPref, type FormPrefWriter } from "./searchPrefs";
import { formToSearchRequest, type SearchRequest } from "./searchRequest";
import { useWindowedResults, type WindowedResultsOptions } from "./useWindowedResults";

export type { HistoryScheduler, IconLookup, ShownRow } from "./useWindowedResults";

export interface ResultWindowOptions extends Omit<
  WindowedResultsOptions<SearchForm>,
  "fetchWindow" | "historyParams" | "onFormChange" | "wheel" | "page"
> {
  advancedExpression: Ref<boolean>;
  /** Sort state of the table header, shared with the view. */
  tableSortBy: Ref<string>;
  tableSortOrder: Ref<"ascending" | "descending">;
  search: (request: SearchRequest, signal: AbortSignal) => Promise<SearchResponse>;
  /** Where the kind and the header sort are saved; the view's own preferences by default. */
  prefs?: Pick<FormPrefWriter, "kind" | "sortBy" | "sortAsc">;
}

function historyParams(f: SearchForm): Record<string, unknown> {
  return {
    mode: f.mode,
    search_by: f.search_by,
    case_sensitive: f.case_sensitive,
    sort_by: f.sort_by,
    sort_asc: f.sort_asc,
    content_plugin: [...(f.content_plugin ?? [])],
    kind: f.kind,
    path: f.path,
    path_mode: f.path_mode,
    wildcard_options: [...(f.wildcard_options ?? [])],
  };
}

const SORTABLE = new Set(["name", "ext", "full_path", "size", "modified"]);

export function useResultWindows(options: ResultWindowOptions) {
  const { form } = options;
  const prefs = options.prefs ?? saveFormPref;
  const windows = useWindowedResults<SearchForm>({
    ...options,
    fetchWindow: (start, end, signal) =>
      options.search(
        formToSearchRequest(form.value, start, end, { advancedExpression: options.advancedExpression.value }),
        signal,
      ),
    historyParams,
    onFormChange: () => prefs.kind(form.value.kind),
    wheel: { mode: "move-then-fetch", quietMs: 100 },
    page: "snap",
  });

  /** Header sort; returns true when the header must be set back to ascending (a cleared sort). */
  function handleSortChange({ prop, order }: { prop: string; order: string | null }): boolean {
    if (!SORTABLE.has(prop)) return false;
    const direction = order === "descending" ? "descending" : "ascending";
    form.value.sort_by = prop as SearchForm["sort_by"];
    options.tableSortBy.value = prop;
    prefs.sortBy(prop);
    form.value.sort_asc = direction === "ascending";
    options.tableSortOrder.value = direction;
    prefs.sortAsc(direction === "ascending");
    return order === null;
  }

  return { ...windows, handleSortChange };
}
