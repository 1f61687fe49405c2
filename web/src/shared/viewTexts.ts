// The lookup of a view's own two-language dictionary, for the views that do not use the message
// catalogue.

export type ViewTexts = Readonly<Record<string, Readonly<{ en: string; zh: string }>>>;

/** A lookup in `texts`: the text of `locale`, else the English one, else the key itself. */
export function viewTextLookup(texts: ViewTexts): (locale: string, key: string) => string {
  return (locale, key) => {
    if (!Object.hasOwn(texts, key)) return key;
    const entry: Record<string, string> = texts[key];
    return Object.hasOwn(entry, locale) ? entry[locale] : entry.en;
  };
}
