// The lists the remote-server and mount cards share: the mount card offers the remote servers, and
// a mounted server may not be deleted. The settings view provides one set for its cards.
import { inject, provide, ref, type InjectionKey, type Ref } from "vue";
import type { MountNode } from "./mounts";
import type { RemoteServerNode } from "./remoteServers";

export interface ServerLists {
  remoteServers: Ref<RemoteServerNode[]>;
  mounts: Ref<MountNode[]>;
  /** Set until the mount list has been read: until then no server is known to be unmounted. */
  mountsLoading: Ref<boolean>;
}

const SERVER_LISTS: InjectionKey<ServerLists> = Symbol("serverLists");

export function createServerLists(mountsLoading: Ref<boolean> = ref(true)): ServerLists {
  return { remoteServers: ref([]), mounts: ref([]), mountsLoading };
}

/** `mountsLoading` is the mount card's loading flag, which the view keeps. */
export function provideServerLists(mountsLoading?: Ref<boolean>): ServerLists {
  const lists = createServerLists(mountsLoading);
  provide(SERVER_LISTS, lists);
  return lists;
}

export function useServerLists(): ServerLists {
  const lists = inject(SERVER_LISTS, null);
  if (!lists) throw new Error("The server cards need the lists of the settings view");
  return lists;
}
