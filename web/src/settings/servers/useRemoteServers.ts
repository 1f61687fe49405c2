// The remote-server card's calls and the `remote_servers` cache that lets it show the last list at
// once. Passwords go to the server only: they are neither logged nor kept.
//
// API: useRemoteServers({ baseUrl, lists, t, notify, remember, storage?, addTimeoutMs? }) -> {
//   loading, applyRemoteServerTokens(reply), showCachedRemoteServers(), loadRemoteServers(),
//   submitRemoteServers(rows) -> boolean, deleteRemoteServers(ticked) -> boolean
// }
// `remember` gets every row sent by a successful add, in order (the server history).
import { ref, type Ref } from "vue";
import { apiFetch, apiJson, ENDPOINTS, timeoutSignal } from "@/app/api";
import { REMOTE_SERVERS_KEY } from "@/app/session";
import { writeStored } from "@/shared/stored/storageWrite";
import { failureText } from "../failureText";
import type { Notify } from "../toast";
import {
  completeRemoteRows,
  deleteEntries,
  serverListFromTokens,
  tokensOfReply,
  type RemoteServerEntry,
  type RemoteServerNode,
} from "./remoteServers";
import type { ServerLists } from "./serverLists";

/** How long adding waits for the reply's status; reading its body afterwards has no limit. */
export const ADD_SERVER_TIMEOUT_MS = 3000;

export interface RemoteServersOptions {
  baseUrl: string;
  lists: ServerLists;
  t: (key: string) => string;
  notify: Notify;
  remember: (row: RemoteServerEntry) => void;
  storage?: Pick<Storage, "getItem" | "setItem" | "removeItem">;
  addTimeoutMs?: number;
  /** The card's loading flag, when the view keeps it. */
  loading?: Ref<boolean>;
}

export function useRemoteServers(options: RemoteServersOptions) {
  const { baseUrl, lists, t, notify } = options;
  const storage = options.storage ?? localStorage;
  const loading = options.loading ?? ref(true);

  function applyRemoteServerTokens(reply: unknown): void {
    const tokens = tokensOfReply(reply);
    if (tokens === null) {
      lists.remoteServers.value = [];
      storage.removeItem(REMOTE_SERVERS_KEY);
      return;
    }
    lists.remoteServers.value = serverListFromTokens(tokens);
    // Only a head start for the next opening: a cache that does not fit is left out quietly.
    writeStored(storage, REMOTE_SERVERS_KEY, JSON.stringify(tokens));
  }

  /** A cache that is not JSON is dropped quietly: it is only a head start on the server's answer. */
  function showCachedRemoteServers(): void {
    const cached = storage.getItem(REMOTE_SERVERS_KEY);
    if (cached === null) return;
    let tokens: unknown;
    try {
      tokens = JSON.parse(cached);
    } catch {
      tokens = undefined;
    }
    applyRemoteServerTokens({ remote_server_tokens: tokens });
  }

  async function loadRemoteServers(): Promise<void> {
    loading.value = true;
    try {
      applyRemoteServerTokens(await apiJson<unknown>(baseUrl, ENDPOINTS.remoteServers));
    } catch (error) {
      notify("error", failureText(error, "Failed to fetch remote servers"));
    } finally {
      loading.value = false;
    }
  }

  async function submitRemoteServers(rows: readonly RemoteServerEntry[]): Promise<boolean> {
    const sent = completeRemoteRows(rows);
    const { signal, dispose } = timeoutSignal(options.addTimeoutMs ?? ADD_SERVER_TIMEOUT_MS);
    try {
      let response: Response;
      try {
        response = await apiFetch(baseUrl, ENDPOINTS.addRemoteServers, {
          body: { remote_servers: sent },
          signal,
        });
      } finally {
        dispose();
      }
      const reply: unknown = await response.json();
      if (tokensOfReply(reply) === null) {
        notify("error", t("settings.serverAddFailed"));
        return false;
      }
      applyRemoteServerTokens(reply);
      sent.forEach(options.remember);
      notify("success", t("search.remoteServersAddedSuccess"));
      return true;
    } catch (error) {
      notify(
        "error",
        signal.aborted
          ? t("settings.serverConnectTimeout")
          : failureText(error, t("settings.serverAddFailed")),
      );
      return false;
    }
  }

  async function deleteRemoteServers(ticked: readonly RemoteServerNode[]): Promise<boolean> {
    if (ticked.length === 0) {
      notify("error", t("search.noServersSelected"));
      return false;
    }
    try {
      const reply = await apiJson<unknown>(baseUrl, ENDPOINTS.deleteRemoteServers, {
        body: { remote_servers: deleteEntries(ticked) },
      });
      applyRemoteServerTokens(reply);
    } catch (error) {
      notify("error", failureText(error, "Failed to delete remote servers"));
      return false;
    }
    notify("success", t("search.remoteServersDeletedSuccess"));
    return true;
  }

  return {
    loading,
    applyRemoteServerTokens,
    showCachedRemoteServers,
    loadRemoteServers,
    submitRemoteServers,
    deleteRemoteServers,
  };
}
