// The servers entered in the add form, newest first, to refill it later. Passwords are never kept:
// only the listed fields are copied, from the form and from what storage holds.
import { ref } from "vue";
import { timeMsField } from "@/shared/fileTime";
import { countField, entriesOf, fieldsOf, textField } from "@/shared/stored/storedFields";
import { reportNotSaved } from "@/shared/stored/storageWrite";

export const SERVER_HISTORY_KEY = "serverHistory";
export const SERVER_HISTORY_LIMIT = 20;

export interface ServerHistoryEntry {
  id: string;
  name: string;
  base_url: string;
  protocol: number;
  username: string;
  timestamp: number;
}

export interface ServerHistoryOptions {
  storage?: Pick<Storage, "getItem" | "setItem">;
  now?: () => number;
  random?: () => number;
  log?: (message: string, error: unknown) => void;
  /** Tells the user that a change did not fit in local storage. */
  notSaved?: () => void;
}

type HistoryInput = { name?: string; base_url?: string; protocol?: number; username?: string };

const sameServer = (a: HistoryInput, b: HistoryInput) => a.base_url === b.base_url && a.name === b.name;

/**
 * A stored entry as the add form can use it, or null for one without a text id, name or address.
 * A protocol of the wrong type reads as 3, a user name as none, a time as 0; a password or any
 * other field is not read, so it is never written back.
 */
export function readServerHistoryEntry(value: unknown): ServerHistoryEntry | null {
  const fields = fieldsOf(value);
  const id = textField(fields?.id);
  const name = textField(fields?.name);
  const baseUrl = textField(fields?.base_url);
  if (!fields || !id || !name || !baseUrl) return null;
  return {
    id,
    name,
    base_url: baseUrl,
    protocol: countField(fields.protocol) ?? 3,
    username: textField(fields.username) ?? "",
    timestamp: timeMsField(fields.timestamp) ?? 0,
  };
}

export function useServerHistory(options: ServerHistoryOptions = {}) {
  const storage = options.storage ?? localStorage;
  const now = options.now ?? Date.now;
  const random = options.random ?? Math.random;
  const log = options.log ?? console.error;
  const notSaved = options.notSaved ?? reportNotSaved;
  const histories = ref<ServerHistoryEntry[]>([]);

  function loadHistory(): void {
    try {
      const text = storage.getItem(SERVER_HISTORY_KEY);
      const parsed: unknown = text === null ? [] : JSON.parse(text);
      histories.value = entriesOf(parsed, readServerHistoryEntry, SERVER_HISTORY_LIMIT) ?? [];
    } catch (error) {
      histories.value = [];
      log("Failed to load server history:", error);
    }
  }

  /** Stores and shows `next`; a list local storage refuses stays as it was, and the user is told. */
  function update(next: ServerHistoryEntry[]): void {
    try {
      storage.setItem(SERVER_HISTORY_KEY, JSON.stringify(next));
      histories.value = next;
    } catch (error) {
      log("Failed to save server history:", error);
      notSaved();
    }
  }

  function addToHistory(entry: HistoryInput): void {
    if (!entry.name || !entry.base_url) return;
    const made: ServerHistoryEntry = {
      id: `${now()}_${random().toString(36).slice(2, 11)}`,
      name: entry.name,
      base_url: entry.base_url,
      protocol: entry.protocol ?? 3,
      username: entry.username ?? "",
      timestamp: now(),
    };
    update([made, ...histories.value.filter((old) => !sameServer(old, made))].slice(0, SERVER_HISTORY_LIMIT));
  }

  function deleteHistory(id: string): void {
    const left = histories.value.filter((entry) => entry.id !== id);
    if (left.length !== histories.value.length) update(left);
  }

  function clearHistory(): void {
    update([]);
  }

  return { histories, loadHistory, addToHistory, deleteHistory, clearHistory };
}
