// The working copy of the launcher groups and its server round trips: load (GET, rebuilds every
// group and item with new ids), save (POST of the whole list, serialised) and the icon refresh.
// The list goes to the server whole, so it is saved only after a load of it has succeeded; a save
// without a reply within the bound fails like any other, and the next one carries the latest list.
// A load never replaces edits that are still waiting to be saved.
//
// API: useLauncherGroups({ baseUrl, text, notify?, fetchList?, postList?, saveTimeoutMs? }) -> {
//   groups                     Ref<LauncherGroup[]>: the working copy, changed in place by the panel
//   loaded                     Ref<boolean>: the last load succeeded; saves are refused until it has
//   loadFailed                 Ref<boolean>: the last load failed
//   loading                    Ref<boolean>: a load is under way (bounded like every call)
//   loadLauncherGroups()       -> Promise<boolean>   "Failed to load data from server" on failure
//   saveLauncherGroups()       -> Promise<boolean>   "Failed to sync to server" on failure
//   refreshLauncherIcons()     -> Promise<void>      silent on failure
//   whenSaved()                -> Promise<void>      no save in flight or waiting
// }
// With an empty base URL nothing is sent and nothing is said; loads and saves report failure.

import { ref, toRaw } from "vue";
import { ElMessage } from "element-plus";
import { apiFetch, apiJson, ENDPOINTS, timeoutSignal } from "@/app/api";
import type { LauncherTextKey } from "./launcherTexts";
import {
  iconUrl,
  readLauncherReply,
  readReplyIcons,
  toWireBody,
  type LauncherGroup,
  type LauncherIconMap,
  type WireGroup,
} from "./launcherModel";
import { allSavesSettled, createSaveSerializer } from "./saveSerializer";

/** A save still without a reply after this long has failed. */
export const SAVE_TIMEOUT_MS = 30_000;

export interface Notifier {
  success(text: string): void;
  warning(text: string): void;
  error(text: string): void;
}

export const elementNotifier: Notifier = {
  success: (text) => ElMessage.success(text),
  warning: (text) => ElMessage.warning(text),
  error: (text) => ElMessage.error(text),
};

export interface LauncherGroupsOptions {
  baseUrl: () => string;
  text: (key: LauncherTextKey) => string;
  notify?: Notifier;
  /** GET of the list; rejects on a failed call, status or a reply that is not JSON. */
  fetchList?: (baseUrl: string) => Promise<unknown>;
  /** POST of the whole list; rejects on a failed call or status, or once `signal` aborts. */
  postList?: (baseUrl: string, body: { groups: WireGroup[] }, signal: AbortSignal) => Promise<void>;
  saveTimeoutMs?: number;
}

const fetchListFromServer = (baseUrl: string) => apiJson<unknown>(baseUrl, ENDPOINTS.launcherGroups);

async function postListToServer(
  baseUrl: string,
  body: { groups: WireGroup[] },
  signal: AbortSignal,
): Promise<void> {
  await apiFetch(baseUrl, ENDPOINTS.saveLauncherGroups, { body, signal });
}

export function useLauncherGroups(options: LauncherGroupsOptions) {
  const notify = options.notify ?? elementNotifier;
  const fetchList = options.fetchList ?? fetchListFromServer;
  const postList = options.postList ?? postListToServer;
  const saveTimeoutMs = options.saveTimeoutMs ?? SAVE_TIMEOUT_MS;
  const groups = ref<LauncherGroup[]>([]);
  const loaded = ref(false);
  const loadFailed = ref(false);
  const loading = ref(false);
  let icons: LauncherIconMap = {};
  /** Counts saves asked for, so that a load does not undo a change made while it was under way. */
  let changes = 0;
  /** The newest change that a POST the server took carried; changes after it wait to be saved. */
  let savedChanges = 0;

  async function loadLauncherGroups(): Promise<boolean> {
    const baseUrl = options.baseUrl();
    if (!baseUrl) return false;
    // Read the list only once every save asked for, in this view or one left before, has settled.
    await allSavesSettled();
    const changesAtStart = changes;
    let loaded: Awaited<ReturnType<typeof readLauncherReply>>;
    loading.value = true;
    try {
      loaded = await readLauncherReply(await fetchList(baseUrl));
    } catch {
      loaded = { ok: false };
    } finally {
      loading.value = false;
    }
    if (!loaded.ok) {
      notify.error(options.text("loadFailed"));
      markLoaded(false);
      return false;
    }
    markLoaded(true);
    // The reply was read before that change reached the server, or edits still wait to be saved:
    // the working copy is newer.
    if (changes !== changesAtStart || changes !== savedChanges) return true;
    groups.value = loaded.groups;
    icons = loaded.icons;
    return true;
  }

  function markLoaded(ok: boolean): void {
    loaded.value = ok;
    loadFailed.value = !ok;
  }

  async function postWorkingCopy(): Promise<boolean> {
    const carried = changes;
    const bound = timeoutSignal(saveTimeoutMs);
    try {
      await postList(options.baseUrl(), toWireBody(groups.value), bound.signal);
      savedChanges = Math.max(savedChanges, carried);
      return true;
    } catch (error) {
      console.warn("Launcher groups not saved:", error);
      notify.error(options.text("syncFailed"));
      return false;
    } finally {
      bound.dispose();
    }
  }

  const serializer = createSaveSerializer(postWorkingCopy);

  function saveLauncherGroups(): Promise<boolean> {
    if (!options.baseUrl() || !loaded.value) return Promise.resolve(false);
    changes++;
    return serializer.save();
  }

  async function refreshLauncherIcons(): Promise<void> {
    const baseUrl = options.baseUrl();
    if (!baseUrl) return;
    let replyIcons: LauncherIconMap | null;
    try {
      replyIcons = readReplyIcons(await fetchList(baseUrl));
    } catch {
      return;
    }
    if (!replyIcons) return;
    icons = replyIcons;
    // Compared on the plain list and set through the reactive copy only where the icon changed: a
    // walk that set every item of a long list held the page for seconds.
    for (const group of groups.value) {
      const items = group.items;
      toRaw(items).forEach((plain, index) => {
        const icon = iconUrl(icons, plain.path) ?? plain.icon;
        if (icon !== plain.icon) items[index].icon = icon;
      });
    }
  }

  return {
    groups,
    loaded,
    loadFailed,
    loading,
    loadLauncherGroups,
    saveLauncherGroups,
    refreshLauncherIcons,
    whenSaved: serializer.whenIdle,
  };
}
