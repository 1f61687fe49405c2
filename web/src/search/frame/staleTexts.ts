// The texts a result view gives its frame for rows that answer an earlier query: the notice over
// the table, its Retry control and the note beside the total. Each view takes them from its own
// catalogue namespace or dictionary.

export interface StaleTexts {
  notice: (query: string) => string;
  retry: string;
  total: (query: string) => string;
}

/** The texts from a lookup that fills "{query}" itself (the message catalogue). */
export function staleTextsOf(
  text: (key: "staleResults" | "retry" | "staleTotal", query?: string) => string,
): StaleTexts {
  return {
    notice: (query) => text("staleResults", query),
    retry: text("retry"),
    total: (query) => text("staleTotal", query),
  };
}

/** Fills "{query}" of a dictionary text that has no interpolation of its own. */
export const withQuery = (template: string, query: string): string => template.replaceAll("{query}", query);
