// The loading state of the settings cards that show server data, kept by the view in one place.
// Every card starts covered, and a card can save only what a load of it has shown: a failed load
// leaves it locked, with a way to load again, until a load succeeds.
//
// API: provideCardLoads() -> CardLoads; useCardLoad(card) -> CardLoad
//   CardLoad.run(load): covers the card while `load` runs; true when it resolved

import { inject, provide, ref, type InjectionKey, type Ref } from "vue";

export const LOADING_CARDS = ["config", "remoteServers", "mounts", "rules"] as const;
export type LoadingCard = (typeof LOADING_CARDS)[number];

export interface CardLoad {
  /** Set from the start until the card's load has settled; the card is covered meanwhile. */
  loading: Ref<boolean>;
  /** The last load succeeded: what the card shows is the server's. */
  loaded: Ref<boolean>;
  /** The last load failed: the card offers to load again. */
  failed: Ref<boolean>;
  run(load: () => Promise<void>): Promise<boolean>;
}

export type CardLoads = Record<LoadingCard, CardLoad>;

export function createCardLoad(): CardLoad {
  const loading = ref(true);
  const loaded = ref(false);
  const failed = ref(false);
  async function run(load: () => Promise<void>): Promise<boolean> {
    loading.value = true;
    try {
      await load();
      loaded.value = true;
      failed.value = false;
      return true;
    } catch {
      loaded.value = false;
      failed.value = true;
      return false;
    } finally {
      loading.value = false;
    }
  }
  return { loading, loaded, failed, run };
}

const CARD_LOADS: InjectionKey<CardLoads> = Symbol("cardLoads");

export function provideCardLoads(): CardLoads {
  const loads = Object.fromEntries(LOADING_CARDS.map((card) => [card, createCardLoad()])) as CardLoads;
  provide(CARD_LOADS, loads);
  return loads;
}

/** A card's own state; a card used outside the settings view gets one of its own. */
export function useCardLoad(card: LoadingCard): CardLoad {
  return inject(CARD_LOADS, null)?.[card] ?? createCardLoad();
}
