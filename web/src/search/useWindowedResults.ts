// Result windows of a search view: every form change starts a search, and
// exactly one window of `pageSize` hits is fetched and shown at a time.
// Pages, the wheel (3 hits a notch) and the position bar move the window;
// each move fetches through one single-flight runner, and a reply is shown
// only if no newer search has started or waits by the time it arrives.
//
// Views differ in two policies, given as options:
//   wheel   "move-then-fetch": the window moves at once, its fetch waits for
//           the wheel's quiet period; "delayed-step": the step itself waits
//           for the quiet period, counted from where the window was then.
//   page    "snap": whole pages: a bar drag into another page, and a new
//           total, move the window to the page's first hit; "follow": the
//           page number follows the window start and never moves it.
//
// This module is the one owner of the shown window: its start and page
// number change only through the calls below (a search, a page, the wheel,
// the bar, a move of the keyboard selection, Reset), each of which knows
// why the window moves. Watchers never have to guess that from a change.

import { computed, nextTick, onBeforeUnmount, ref, shallowRef, watch, type Ref } from "vue";
import { pageWindow, windowAt, type HitWindow, type ResultRow, type SearchResponse } from "@/app/api";
import { isAbortError, useSingleFlightSearch } from "@/shared/searchRunner";
import {
  maxStartPosition,
  pageFromStart,
  scrollTopFromStart,
  startFromScrollTop,
  virtualContentHeight as contentHeightFor,
  wheelMove,
} from "./resultWindow";
import { selectionPlacer } from "./selectionState";

export interface ShownRow extends ResultRow {
  /** Object URL of the row's icon, or null. Client only. */
  icon: string | null;
}

export interface IconLookup {
  get(row: ResultRow): string | null;
}

export interface HistoryScheduler {
  scheduleAdd: (text: string, params: Record<string, unknown>, count: number) => void;
  cancelScheduledAdd: () => void;
}

export interface WheelPolicy {
  mode: "move-then-fetch" | "delayed-step";
  quietMs: number;
}

export interface WindowedForm {
  search_content: string;
  load_icons: boolean;
}

export interface WindowedResultsOptions<F extends WindowedForm> {
  form: Ref<F>;
  pageSize: Ref<number>;
  /** Fetches hits start..end (inclusive) for the current form. */
  fetchWindow: (start: number, end: number, signal: AbortSignal) => Promise<SearchResponse>;
  history: HistoryScheduler;
  /** What a history entry keeps of the form besides the query. */
  historyParams: (form: F) => Record<string, unknown>;
  /** Icons of one shown window; null when a newer window took over meanwhile. */
  loadWindowIcons: (rows: readonly ResultRow[]) => Promise<IconLookup | null>;
  revokeIconUrls: () => void;
  showError: (message: string) => void;
  /** Message of the catalogue for a failure without a text of its own. */
  searchFailedText: () => string;
  /** Scrolls the position bar; its scroll event follows like one from the user. */
  scrollBarTo: (top: number) => void;
  /** Marks a shown row as the table's current row (null: none). */
  setCurrentRow: (row: ShownRow | null) => void;
  /** Runs on every form change, before its search starts. */
  onFormChange?: () => void;
  /** The part of the form whose changes search again (default: all of it). */
  watchedForm?: () => unknown;
  wheel?: WheelPolicy;
  page?: "snap" | "follow";
}

type WindowArgs = Partial<HitWindow>;

export function useWindowedResults<F extends WindowedForm>(options: WindowedResultsOptions<F>) {
  const { form, pageSize } = options;
  const wheel = options.wheel ?? { mode: "move-then-fetch", quietMs: 100 };
  const followPage = options.page === "follow";

  const searchResults = shallowRef<ShownRow[]>([]);
  const totalResults = ref(0);
  const currentPage = ref(1);
  const currentStartPosition = ref(0);
  const loading = ref(false);
  const scrollbarHeight = ref(400);
  const scrollbarTopOffset = ref(0);
  const pendingSearch = ref(false);
  const globalSelectedIndex = ref(-1);
  const selectedRowIndex = ref(-1);
  let lastSearchId = 0;
  // The query text whose reply is on show (null while none stands), and, once the latest search
  // for the box's text has failed, that same text: the rows still shown answer it, not the box.
  let shownQuery: string | null = null;
  const staleFor = ref<string | null>(null);
  // The window the failed search asked for, run again by Retry (none: the current page).
  let failedArgs: WindowArgs | undefined;

  const maxStartPositionForWheel = computed(() => maxStartPosition(totalResults.value, pageSize.value));
  const virtualContentHeight = computed(() =>
    contentHeightFor(totalResults.value, maxStartPositionForWheel.value, scrollbarHeight.value),
  );
  const showPositionBar = computed(() => totalResults.value > pageSize.value);

  const calculateScrollTopFromStart = (start: number) =>
    scrollTopFromStart(
      start,
      maxStartPositionForWheel.value,
      virtualContentHeight.value,
      scrollbarHeight.value,
    );
  const calculateStartFromScrollTop = (top: number) =>
    startFromScrollTop(
      top,
      maxStartPositionForWheel.value,
      virtualContentHeight.value,
      scrollbarHeight.value,
    );
  const updatePageFromStart = (start: number) => {
    currentPage.value = pageFromStart(start, pageSize.value);
  };

  // Where the view last put the bar itself. Beyond the capped content height
  // a position stands for many starts, so the browser's rounded scrollTop
  // would not map back to the start it came from; its own echo keeps the start.
  // A quiet move's echo does nothing at all: its window has been asked for.
  // Matched by position, an echo that never comes (the bar stood there
  // already) cannot swallow the user's next drag.
  let lastBarMove: { top: number; start: number; quiet: boolean } | null = null;
  function moveBarToStart(start: number, quiet = false): void {
    const top = calculateScrollTopFromStart(start);
    lastBarMove = { top, start, quiet };
    options.scrollBarTo(top);
  }

  const runner = useSingleFlightSearch<WindowArgs>(
    (signal, args) => handleSearchWithStartEnd(args?.start, args?.end, signal),
    { pendingSearchRef: pendingSearch },
  );
  // Start of the window last asked for (running or waiting). A bar the view
  // moved itself reports the same window again; asking twice would only
  // repeat a search over the whole index.
  let lastTriggeredStart = -1;
  function triggerSearch(window: HitWindow): void {
    lastTriggeredStart = window.start;
    runner.triggerSearch(window);
  }
  function fetchWindowAt(start: number): void {
    if (start !== lastTriggeredStart) triggerSearch(windowAt(start, pageSize.value));
  }

  // Every new search shows the current page's first hit, whatever policy moves the window: a start
  // the wheel or the bar left within the page would make the next step jump from there.
  function handleSearch(): void {
    globalSelectedIndex.value = -1;
    selectedRowIndex.value = -1;
    const start = pageWindow(currentPage.value, pageSize.value).start;
    lastTriggeredStart = start;
    // A wheel step still waiting belongs to the old result.
    if (wheelDebounceTimer !== null) clearTimeout(wheelDebounceTimer);
    wheelDebounceTimer = null;
    if (start !== currentStartPosition.value) {
      currentStartPosition.value = start;
      // Snapped, a last page past the last full window leaves the bar where it is, as the page rule does.
      const barMoves = followPage || start <= maxStartPositionForWheel.value;
      void nextTick(() => {
        if (barMoves && showPositionBar.value)
          moveBarToStart(Math.min(start, maxStartPositionForWheel.value));
      });
    }
    runner.triggerSearch();
  }

  const updateSelectionFromGlobalIndex = selectionPlacer({
    searchResults,
    totalResults,
    pageSize,
    currentStartPosition,
    globalSelectedIndex,
    selectedRowIndex,
    setCurrentRow: options.setCurrentRow,
  });

  let shownWindowId = 0;
  /** Icons follow the rows they belong to and never hold them back. */
  async function attachIcons(rows: ShownRow[]): Promise<void> {
    const windowId = shownWindowId;
    const icons = await options.loadWindowIcons(rows);
    if (!icons || windowId !== shownWindowId || !form.value.load_icons) return;
    showRowsWithIcons(rows.map((row) => ({ ...row, icon: icons.get(row) })));
  }

  /** The same window with icons set or dropped: new row objects, so the highlight moves to them. */
  function showRowsWithIcons(rows: ShownRow[]): void {
    searchResults.value = rows;
    updateSelectionFromGlobalIndex();
  }

  /** The icon switch: fetch icons for the shown rows, or drop them. */
  function setRowIcons(enabled: boolean): void {
    const rows = searchResults.value;
    if (rows.length === 0) return;
    if (enabled) void attachIcons(rows);
    else showRowsWithIcons(rows.map((row) => ({ ...row, icon: null })));
  }

  async function handleSearchWithStartEnd(
    start: number | undefined,
    end: number | undefined,
    signal: AbortSignal,
  ): Promise<void> {
    const searchId = ++lastSearchId;
    const query = form.value.search_content;
    if (!query) {
      emptyShownWindow();
      return;
    }
    loading.value = true;
    try {
      const first = start ?? pageWindow(currentPage.value, pageSize.value).start;
      const last = end ?? windowAt(first, pageSize.value).end;
      const reply = await options.fetchWindow(first, last, signal);
      // Checked when the rows are about to be shown: a newer search, a
      // cleared box or a Reset has moved on, and old rows must not return.
      if (searchId !== lastSearchId || pendingSearch.value) return;
      totalResults.value = reply.total;
      if ((start === undefined || start === 0) && reply.total > 0 && form.value.search_content) {
        options.history.cancelScheduledAdd();
        options.history.scheduleAdd(
          form.value.search_content,
          options.historyParams(form.value),
          reply.total,
        );
      }
      const rows: ShownRow[] = (reply.data ?? []).map((row) => ({ ...row, icon: null }));
      shownQuery = query;
      staleFor.value = null;
      shownWindowId++;
      searchResults.value = rows;
      updateSelectionFromGlobalIndex();
      void nextTick(() => {
        const index = selectedRowIndex.value;
        if (index >= 0 && index < searchResults.value.length)
          options.setCurrentRow(searchResults.value[index]);
      });
      if (form.value.load_icons) void attachIcons(rows);
    } catch (error) {
      if (isAbortError(error)) return;
      lastTriggeredStart = -1;
      // Only the latest search speaks for the box: an overtaken one is followed by its successor.
      if (searchId === lastSearchId && !pendingSearch.value && shownQuery !== null) {
        staleFor.value = shownQuery;
        failedArgs = start === undefined ? undefined : { start, end };
      }
      const message = error instanceof Error && error.message ? error.message : options.searchFailedText();
      options.showError(message);
    } finally {
      if (searchId === lastSearchId && !pendingSearch.value) loading.value = false;
    }
  }

  /** Ends the shown window: a reply or icons still on their way for it must not bring it back. */
  function emptyShownWindow(): void {
    lastSearchId++;
    shownWindowId++;
    searchResults.value = [];
    totalResults.value = 0;
    shownQuery = null;
    staleFor.value = null;
  }

  /** Runs the failed search again, for the window it asked for. */
  function retrySearch(): void {
    if (failedArgs?.start !== undefined) lastTriggeredStart = failedArgs.start;
    runner.triggerSearch(failedArgs);
  }

  // Set while the form that `resetForm` put in place reaches the watcher below.
  let resetting = false;

  // Any change of the form, a whole replacement included, starts a new search at once.
  watch(
    options.watchedForm ?? form,
    () => {
      if (!resetting) options.onFormChange?.();
      if (form.value.search_content) {
        currentPage.value = 1;
        handleSearch();
      } else {
        emptyShownWindow();
        loading.value = false;
      }
    },
    { deep: true },
  );

  function handlePageChange(page: number): void {
    currentPage.value = page;
    handleSearch();
  }

  // Position bar: a burst of scroll events fetches at most every 100 ms, and
  // once more for the final position a second after the last event.
  let isDraggingScrollbar = false;
  let lastDragPosition = -1;
  let dragIntervalTimer: ReturnType<typeof setInterval> | null = null;
  let dragRequestTimer: ReturnType<typeof setTimeout> | null = null;
  let wheelDebounceTimer: ReturnType<typeof setTimeout> | null = null;

  function endDragBurst(): void {
    isDraggingScrollbar = false;
    if (dragIntervalTimer !== null) clearInterval(dragIntervalTimer);
    dragIntervalTimer = null;
  }

  function handleScrollbarScroll({ scrollTop }: { scrollTop: number }): void {
    const move = lastBarMove;
    lastBarMove = null;
    const echo = move !== null && Math.abs(scrollTop - move.top) <= 1;
    if (echo && move.quiet) return;
    // An echo that comes after the window has moved on (a page change the frame had not yet
    // caught up with) speaks for an older window and must not bring it back.
    if (echo && move.start !== currentStartPosition.value) return;
    const s = echo ? move.start : calculateStartFromScrollTop(scrollTop);
    showBarStart(s);
    if (!isDraggingScrollbar) {
      isDraggingScrollbar = true;
      dragIntervalTimer = setInterval(() => {
        if (currentStartPosition.value !== lastDragPosition) {
          lastDragPosition = currentStartPosition.value;
          fetchWindowAt(lastDragPosition);
        }
      }, 100);
    }
    if (dragRequestTimer !== null) clearTimeout(dragRequestTimer);
    dragRequestTimer = setTimeout(() => {
      dragRequestTimer = null;
      if (!isDraggingScrollbar) return;
      endDragBurst();
      // The window now, not the last event's: beyond the capped bar height a
      // wheel step can stay within one bar pixel and send no scroll event,
      // and the last event's start would then move the window back.
      const final = currentStartPosition.value;
      if (final !== lastDragPosition) {
        lastDragPosition = final;
        fetchWindowAt(final);
      }
    }, 1000);
  }

  /** The window start the bar stands for. Snapped, a drag into another page shows that page's
   * first hit, unless a wheel step waits (its own echo crosses pages too). */
  function showBarStart(s: number): void {
    const page = pageFromStart(s, pageSize.value);
    const snaps = !followPage && page !== currentPage.value && wheelDebounceTimer === null;
    currentPage.value = page;
    currentStartPosition.value = snaps ? pageWindow(page, pageSize.value).start : s;
    const snapped = currentStartPosition.value;
    if (snaps && snapped <= maxStartPositionForWheel.value) void nextTick(() => moveBarToStart(snapped));
  }

  function handleTableWheel(event: WheelEvent): void {
    if (wheel.mode === "delayed-step") return delayedWheelStep(event);
    const a = currentStartPosition.value;
    const move = wheelMove(event.deltaY, a, totalResults.value, pageSize.value);
    if (!move.consume) return;
    event.preventDefault();
    const n = move.next;
    if (n === a) return;
    currentStartPosition.value = n;
    if (showPositionBar.value) moveBarToStart(n);
    if (wheelDebounceTimer !== null) clearTimeout(wheelDebounceTimer);
    wheelDebounceTimer = setTimeout(() => {
      wheelDebounceTimer = null;
      fetchWindowAt(n);
      // The page number follows the wheel without snapping the window back to the page's first hit.
      updatePageFromStart(n);
    }, wheel.quietMs);
  }

  /** One step of 3 hits once the wheel has been quiet, from where the window is at its last event. */
  function delayedWheelStep(event: WheelEvent): void {
    const move = wheelMove(event.deltaY, currentStartPosition.value, totalResults.value, pageSize.value);
    if (!move.consume) return;
    event.preventDefault();
    const target = move.next;
    if (wheelDebounceTimer !== null) clearTimeout(wheelDebounceTimer);
    wheelDebounceTimer = setTimeout(() => {
      wheelDebounceTimer = null;
      if (target === currentStartPosition.value) return;
      currentStartPosition.value = target;
      updatePageFromStart(target);
      if (showPositionBar.value) moveBarToStart(target);
      fetchWindowAt(target);
    }, wheel.quietMs);
  }

  /**
   * The keyboard selection left the shown window: shows and fetches `window`. The page number
   * follows its start without snapping it back to the page's first hit, and the bar follows as
   * the view's own quiet move: beyond the bar's capped height one hit is less than a pixel, the
   * bar may not move at all, so the fetch cannot wait for its scroll event.
   */
  function showSelectionWindow(window: HitWindow): void {
    currentStartPosition.value = window.start;
    updatePageFromStart(window.start);
    triggerSearch(window);
    if (showPositionBar.value) moveBarToStart(window.start, true);
  }

  watch(totalResults, () => {
    if (followPage) return;
    const s = pageWindow(currentPage.value, pageSize.value).start;
    currentStartPosition.value = s;
    void nextTick(() => {
      if (showPositionBar.value) moveBarToStart(Math.min(s, maxStartPositionForWheel.value));
    });
  });

  // The bar is re-measured whenever the rows change (a short last page makes it shorter). Its
  // scroll position in pixels then means another start, so put it back at the shown window
  // as the view's own move; otherwise its next scroll event would move the window.
  watch([scrollbarHeight, virtualContentHeight], () => {
    void nextTick(() => {
      if (showPositionBar.value)
        moveBarToStart(Math.min(currentStartPosition.value, maxStartPositionForWheel.value));
    });
  });

  /** Empties the shown window, as Reset does. */
  function clearResults(): void {
    emptyShownWindow();
    currentPage.value = 1;
    currentStartPosition.value = 0;
    globalSelectedIndex.value = -1;
    selectedRowIndex.value = -1;
  }

  /** Puts `next` in place of the form as Reset does: it searches as any change does, but without
   * `onFormChange`, which stands for the user's own edits. */
  function resetForm(next: F): void {
    resetting = true;
    form.value = next;
    // Past the watcher's run, or at once when the new form changed nothing it watches.
    void nextTick(() => (resetting = false));
  }

  function dispose(): void {
    if (dragRequestTimer !== null) clearTimeout(dragRequestTimer);
    if (wheelDebounceTimer !== null) clearTimeout(wheelDebounceTimer);
    dragRequestTimer = wheelDebounceTimer = null;
    endDragBurst();
    runner.cancelSearch();
    options.revokeIconUrls();
  }
  onBeforeUnmount(dispose);

  return {
    searchResults,
    totalResults,
    // Read-only outside: the window moves through the calls below.
    currentPage: currentPage as Readonly<Ref<number>>,
    currentStartPosition: currentStartPosition as Readonly<Ref<number>>,
    maxStartPositionForWheel,
    virtualContentHeight,
    showPositionBar,
    loading,
    scrollbarHeight,
    scrollbarTopOffset,
    pendingSearch,
    globalSelectedIndex,
    selectedRowIndex,
    handleSearch,
    handleSearchWithStartEnd,
    triggerSearch,
    handlePageChange,
    handleTableWheel,
    handleScrollbarScroll,
    calculateStartFromScrollTop,
    calculateScrollTopFromStart,
    updateSelectionFromGlobalIndex,
    showSelectionWindow,
    clearResults,
    resetForm,
    setRowIcons,
    staleFor: staleFor as Readonly<Ref<string | null>>,
    retrySearch,
    isSearching: runner.isSearching,
  };
}
