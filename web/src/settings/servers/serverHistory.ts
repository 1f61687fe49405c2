// The servers entered in the add form, newest first, to refill it later. Passwords are never kept:
// only the listed fields are copied, from the form and from what storage holds.
import { ref } from "vue";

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
}

type HistoryInput = { name?: string; base_url?: string; protocol?: number; username?: string };

const sameServer = (a: HistoryInput, b: HistoryInput) => a.base_url === b.base_url && a.name === b.name;

function withoutPassword(entry: ServerHistoryEntry): ServerHistoryEntry {
  const { id, name, base_url, protocol, username, timestamp } = entry;
  return { id, name, base_url, protocol, username, timestamp };
}

export function useServerHistory(options: ServerHistoryOptions = {}) {
  const storage = options.storage ?? localStorage;
  const now = options.now ?? Date.now;
  const random = options.random ?? Math.random;
  const log = options.log ?? console.error;
  const histories = ref<ServerHistoryEntry[]>([]);

  function loadHistory(): void {
    try {
      const text = storage.getItem(SERVER_HISTORY_KEY);
      const parsed: unknown = text === null ? [] : JSON.parse(text);
      histories.value = Array.isArray(parsed) ? (parsed as ServerHistoryEntry[]).map(withoutPassword) : [];
    } catch (error) {
      histories.value = [];
      log("Failed to load server history:", error);
    }
  }

  function save(): void {
    try {
      storage.setItem(SERVER_HISTORY_KEY, JSON.stringify(histories.value));
    } catch (error) {
      log("Failed to save server history:", error);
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
    histories.value = [made, ...histories.value.filter((old) => !sameServer(old, made))].slice(
      0,
      SERVER_HISTORY_LIMIT,
    );
    save();
  }

  function deleteHistory(id: string): void {
    const left = histories.value.filter((entry) => entry.id !== id);
    if (left.length === histories.value.length) return;
    histories.value = left;
    save();
  }

  function clearHistory(): void {
    histories.value = [];
    save();
  }

  return { histories, loadHistory, addToHistory, deleteHistory, clearHistory };
}
