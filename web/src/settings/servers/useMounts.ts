// The mount card's calls. A failed mount or unmount leaves the list as it was, without reloading it.
//
// API: useMounts({ baseUrl, lists, t, notify }) -> {
//   loadMounts() -> boolean, submitMounts(rows) -> boolean, unmountServers(names) -> boolean
// }
import { apiFetch, apiRead, ENDPOINTS } from "@/app/api";
import { readMountsReply } from "@/app/intake/mounts";
import { failureText } from "../failureText";
import type { Notify } from "../toast";
import { keptMountRows, mountBody, mountNodes, unmountBody, type MountRow } from "./mounts";
import type { ServerLists } from "./serverLists";

export interface MountsOptions {
  baseUrl: string;
  lists: ServerLists;
  t: (key: string) => string;
  notify: Notify;
}

export function useMounts(options: MountsOptions) {
  const { baseUrl, lists, t, notify } = options;

  /** A reply that carries no readable list fails like a refused call: the list stays as it was,
   * and no server counts as unmounted until a load succeeds. */
  function loadMounts(): Promise<boolean> {
    return lists.mountsLoad.run(async () => {
      try {
        lists.mounts.value = mountNodes(await apiRead(baseUrl, ENDPOINTS.mounts, readMountsReply));
      } catch (error) {
        notify("error", failureText(error, "Failed to fetch mount servers"));
        throw error;
      }
    });
  }

  async function submitMounts(rows: readonly MountRow[]): Promise<boolean> {
    const kept = keptMountRows(rows);
    if (kept.length === 0) {
      notify("error", t("search.fillRequiredFields"));
      return false;
    }
    try {
      await apiFetch(baseUrl, ENDPOINTS.mount, { body: mountBody(kept) });
    } catch (error) {
      notify("error", failureText(error, "Failed to mount servers"));
      return false;
    }
    notify("success", t("search.serversMountedSuccess"));
    void loadMounts();
    return true;
  }

  async function unmountServers(names: readonly string[]): Promise<boolean> {
    if (names.length === 0) {
      notify("error", t("search.noServersSelected"));
      return false;
    }
    try {
      await apiFetch(baseUrl, ENDPOINTS.unmount, { body: unmountBody(names) });
    } catch (error) {
      notify("error", failureText(error, "Failed to unmount servers"));
      return false;
    }
    notify("success", t("search.serversUnmountedSuccess"));
    void loadMounts();
    return true;
  }

  return { loadMounts, submitMounts, unmountServers };
}
