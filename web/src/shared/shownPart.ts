// Lists the server may send at any length are drawn in part: a page that draws a hundred thousand
// rows of inputs is held for a minute or more. The list itself stays whole: what is not drawn is
// still kept, and still goes back to the server with every save.

/** The most entries of one list that a view draws. */
export const SHOWN_ENTRIES = 200;

export interface ShownPart<T> {
  /** The first entries, in order, at their own positions in the whole list. */
  shown: T[];
  /** How many entries after them are not drawn. */
  hidden: number;
}

export function shownPart<T>(list: readonly T[], limit: number = SHOWN_ENTRIES): ShownPart<T> {
  return list.length <= limit
    ? { shown: list as T[], hidden: 0 }
    : { shown: list.slice(0, limit), hidden: list.length - limit };
}
