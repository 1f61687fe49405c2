// Search history: one list per view, recorded after a search settles, and its drop-down.
export * from "./historyList";
export * from "./useSearchHistory";
export { default as SearchHistoryButton } from "./SearchHistoryButton.vue";
