// The lists the remote-server and mount cards share: the mount card offers the remote servers, and
// a mounted server may not be deleted. The settings view provides one set for its cards.
import { inject, provide, ref, type InjectionKey, type Ref } from "vue";
import { createCardLoad, type CardLoad } from "../cardLoads";
import type { MountNode } from "./mounts";
import type { RemoteServerNode } from "./remoteServers";

export interface ServerLists {
  remoteServers: Ref<RemoteServerNode[]>;
  mounts: Ref<MountNode[]>;
  /** The mount card's load: until one has succeeded no server is known to be unmounted. */
  mountsLoad: CardLoad;
}

const SERVER_LISTS: InjectionKey<ServerLists> = Symbol("serverLists");

export function createServerLists(mountsLoad: CardLoad = createCardLoad()): ServerLists {
  return { remoteServers: ref([]), mounts: ref([]), mountsLoad };
}

/** `mountsLoad` is the mount card's load, which the view keeps. */
export function provideServerLists(mountsLoad?: CardLoad): ServerLists {
  const lists = createServerLists(mountsLoad);
  provide(SERVER_LISTS, lists);
  return lists;
}

export function useServerLists(): ServerLists {
  const lists = inject(SERVER_LISTS, null);
  if (!lists) throw new Error("The server cards need the lists of the settings view");
  return lists;
}
