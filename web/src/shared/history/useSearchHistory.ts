// One view's search history in local storage, recorded one second after a search settles.
//
// API: useSearchHistory(storageKey, storage?) -> {
//   histories            Ref<SearchHistoryEntry[]>, newest first (read when the view mounts)
//   scheduleAdd(text, params, resultCount)   record 1000 ms later; a newer call replaces it
//   cancelScheduledAdd()
//   deleteHistory(id), clearHistory(), loadHistory()
// }
// Keys: HISTORY_STORAGE_KEYS.{search,contentSearch,quickLauncher}. Outside a component the list is
// read at once; inside one it is read on mount, and a pending record is dropped on unmount.

import { getCurrentInstance, onBeforeUnmount, onMounted, ref } from "vue";
import { entriesOf } from "../stored/storedFields";
import { reportNotSaved, writeStored } from "../stored/storageWrite";
import { addHistoryEntry, readHistoryEntry, type SearchHistoryEntry } from "./historyList";

export const HISTORY_STORAGE_KEYS = {
  search: "search_history_file",
  contentSearch: "search_history_content",
  quickLauncher: "search_history_launcher",
} as const;

/** Typing produces a search per keystroke; only a result that stood for this long is recorded. */
export const HISTORY_RECORD_DELAY_MS = 1000;

export function useSearchHistory(storageKey: string, storage: () => Storage = () => window.localStorage) {
  const histories = ref<SearchHistoryEntry[]>([]);
  let timer: ReturnType<typeof setTimeout> | null = null;

  function loadHistory(): void {
    try {
      const text = storage().getItem(storageKey);
      histories.value = text ? (entriesOf(JSON.parse(text), readHistoryEntry) ?? []) : [];
    } catch (error) {
      console.error("Failed to load search history:", error);
      histories.value = [];
    }
  }

  /** Stores and shows `next`; a list local storage refuses stays as it was, and the user is told. */
  function update(next: SearchHistoryEntry[]): void {
    if (writeStored(storage(), storageKey, JSON.stringify(next), "Failed to save search history:")) {
      histories.value = next;
    } else {
      reportNotSaved();
    }
  }

  function cancelScheduledAdd(): void {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  function scheduleAdd(text: string, params: Record<string, unknown>, resultCount: number): void {
    cancelScheduledAdd();
    timer = setTimeout(() => {
      timer = null;
      if (text.trim() === "") return;
      update(addHistoryEntry(histories.value, text, params, resultCount));
    }, HISTORY_RECORD_DELAY_MS);
  }

  function deleteHistory(id: string): void {
    const remaining = histories.value.filter((entry) => entry.id !== id);
    if (remaining.length !== histories.value.length) update(remaining);
  }

  function clearHistory(): void {
    update([]);
  }

  if (getCurrentInstance()) {
    onMounted(loadHistory);
    onBeforeUnmount(cancelScheduledAdd);
  } else {
    loadHistory();
  }

  return { histories, scheduleAdd, cancelScheduledAdd, deleteHistory, clearHistory, loadHistory };
}
