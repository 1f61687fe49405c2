// The working copy of the launcher groups and its server round trips: load (GET, rebuilds every
// group and item with new ids), save (POST of the whole list, serialised) and the icon refresh.
//
// API: useLauncherGroups({ baseUrl, text, notify?, fetchList?, postList? }) -> {
//   groups                     Ref<LauncherGroup[]>: the working copy, changed in place by the panel
//   loadLauncherGroups()       -> Promise<boolean>   "Failed to load data from server" on failure
//   saveLauncherGroups()       -> Promise<boolean>   "Failed to sync to server" on failure
//   refreshLauncherIcons()     -> Promise<void>      silent on failure
//   whenSaved()                -> Promise<void>      no save in flight or waiting
// }
// With an empty base URL nothing is sent and nothing is said; loads and saves report failure.

import { ref } from "vue";
import { ElMessage } from "element-plus";
import { apiFetch, apiJson, ENDPOINTS } from "@/app/api";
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
import { createSaveSerializer } from "./saveSerializer";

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
  /** POST of the whole list; rejects on a failed call or status. */
  postList?: (baseUrl: string, body: { groups: WireGroup[] }) => Promise<void>;
}

const fetchListFromServer = (baseUrl: string) => apiJson<unknown>(baseUrl, ENDPOINTS.launcherGroups);

async function postListToServer(baseUrl: string, body: { groups: WireGroup[] }): Promise<void> {
  await apiFetch(baseUrl, ENDPOINTS.saveLauncherGroups, { body });
}

export function useLauncherGroups(options: LauncherGroupsOptions) {
  const notify = options.notify ?? elementNotifier;
  const fetchList = options.fetchList ?? fetchListFromServer;
  const postList = options.postList ?? postListToServer;
  const groups = ref<LauncherGroup[]>([]);
  let icons: LauncherIconMap = {};
  /** Counts saves asked for, so that a load does not undo a change made while it was under way. */
  let changes = 0;

  async function loadLauncherGroups(): Promise<boolean> {
    const baseUrl = options.baseUrl();
    if (!baseUrl) return false;
    const changesAtStart = changes;
    let loaded: ReturnType<typeof readLauncherReply>;
    try {
      loaded = readLauncherReply(await fetchList(baseUrl));
    } catch {
      loaded = { ok: false };
    }
    if (!loaded.ok) {
      notify.error(options.text("loadFailed"));
      return false;
    }
    // The reply was read before that change reached the server; the working copy is newer.
    if (changes !== changesAtStart) return true;
    groups.value = loaded.groups;
    icons = loaded.icons;
    return true;
  }

  async function postWorkingCopy(): Promise<boolean> {
    try {
      await postList(options.baseUrl(), toWireBody(groups.value));
      return true;
    } catch (error) {
      console.warn("Launcher groups not saved:", error);
      notify.error(options.text("syncFailed"));
      return false;
    }
  }

  const serializer = createSaveSerializer(postWorkingCopy);

  function saveLauncherGroups(): Promise<boolean> {
    if (!options.baseUrl()) return Promise.resolve(false);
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
    for (const item of groups.value.flatMap((group) => group.items)) {
      item.icon = iconUrl(icons, item.path) ?? item.icon;
    }
  }

  return {
    groups,
    loadLauncherGroups,
    saveLauncherGroups,
    refreshLauncherIcons,
    whenSaved: serializer.whenIdle,
  };
}
