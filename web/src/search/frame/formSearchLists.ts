// A view's history and presets wired to its form: each view brings only the rules by which its
// form gives and takes the stored parameters.
import { computed, type Ref } from "vue";
import type { SearchHistoryEntry } from "@/shared/history";
import type { PresetPageType, SearchPreset } from "@/shared/presets";
import type { SearchLists } from "./SearchBox.vue";

type Params = Record<string, unknown>;

export interface FormListRules<F> {
  /** The form's parameters as a preset keeps them. */
  presetParams: (form: F) => Params;
  /** Puts a history entry's text and parameters back into the form. */
  applyHistory: (form: F, text: string, params: Params) => void;
  /** Puts a preset's parameters back into the form. */
  applyPreset: (form: F, params: Params) => void;
}

/** Applying either list's entry changes the form, and the view's form rule starts the search. */
export function formSearchLists<F>(
  form: Ref<F>,
  pageType: PresetPageType,
  history: SearchLists["history"],
  rules: FormListRules<F>,
): SearchLists {
  return {
    history,
    pageType,
    currentPresetParams: computed(() => rules.presetParams(form.value)),
    applySearchHistory: (entry: SearchHistoryEntry) =>
      rules.applyHistory(form.value, entry.search_content, entry.params),
    applyPreset: (preset: SearchPreset) => rules.applyPreset(form.value, preset.params),
  };
}
