// The remote-server card's calls and the `remote_servers` cache that lets it show the last list at
// once. Passwords go to the server only: they are neither logged nor kept.
//
// API: useRemoteServers({ baseUrl, lists, t, notify, remember, storage?, addTimeoutMs?, load? }) -> {
//   load, applyRemoteServerTokens(read), showCachedRemoteServers(), loadRemoteServers() -> boolean,
//   submitRemoteServers(rows) -> boolean, deleteRemoteServers(ticked) -> boolean
// }
// `remember` gets every row sent by a successful add, in order (the server history).
import { apiFetch, apiJson, apiRead, ENDPOINTS, timeoutSignal } from "@/app/api";
import { readRemoteServersReply, type RemoteServersReply } from "@/app/intake/remoteServers";
import { REMOTE_SERVERS_KEY } from "@/app/session";
import { removeStored, writeStored } from "@/shared/stored/storageWrite";
import { createCardLoad, type CardLoad } from "../cardLoads";
import { failureText } from "../failureText";
import type { Notify } from "../toast";
import {
  completeRemoteRows,
  deleteEntries,
  serverListFromTokens,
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
  /** The card's load, when the view keeps it. */
  load?: CardLoad;
}

export function useRemoteServers(options: RemoteServersOptions) {
  const { baseUrl, lists, t, notify } = options;
  const storage = options.storage ?? localStorage;
  const load = options.load ?? createCardLoad();

  /** A reply without a map empties the list; the cache keeps only what could be read. */
  function applyRemoteServerTokens({ tokens }: RemoteServersReply): void {
    if (tokens === undefined) {
      lists.remoteServers.value = [];
      storage.removeItem(REMOTE_SERVERS_KEY);
      return;
    }
    lists.remoteServers.value = serverListFromTokens(tokens);
    // Only a head start for the next opening: a cache that does not fit is dropped quietly, since
    // a stale one would mislead.
    if (!writeStored(storage, REMOTE_SERVERS_KEY, JSON.stringify(tokens), undefined, "warn")) {
      removeStored(storage, REMOTE_SERVERS_KEY);
    }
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
    applyRemoteServerTokens(
      readRemoteServersReply({ remote_server_tokens: tokens }) ?? { tokens: undefined },
    );
  }

  /** A reply that carries no readable map fails like a refused call; the list stays as it was. */
  function loadRemoteServers(): Promise<boolean> {
    return load.run(async () => {
      try {
        applyRemoteServerTokens(await apiRead(baseUrl, ENDPOINTS.remoteServers, readRemoteServersReply));
      } catch (error) {
        notify("error", failureText(error, "Failed to fetch remote servers"));
        throw error;
      }
    });
  }

  async function submitRemoteServers(rows: readonly RemoteServerEntry[]): Promise<boolean> {
    const sent = completeRemoteRows(rows);
    // Nothing to add: the dialog marks the missing fields instead of reporting a success.
    if (sent.length === 0) return false;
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
      const read = readRemoteServersReply(await response.json());
      if (read?.tokens === undefined) {
        notify("error", t("settings.serverAddFailed"));
        return false;
      }
      applyRemoteServerTokens(read);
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
      const read = readRemoteServersReply(
        await apiJson<unknown>(baseUrl, ENDPOINTS.deleteRemoteServers, {
          body: { remote_servers: deleteEntries(ticked) },
        }),
      );
      // The server took the delete but said nothing usable about what is left: ask it.
      if (read) applyRemoteServerTokens(read);
      else void loadRemoteServers();
    } catch (error) {
      notify("error", failureText(error, "Failed to delete remote servers"));
      return false;
    }
    notify("success", t("search.remoteServersDeletedSuccess"));
    return true;
  }

  return {
    load,
    applyRemoteServerTokens,
    showCachedRemoteServers,
    loadRemoteServers,
    submitRemoteServers,
    deleteRemoteServers,
  };
}
