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

export interface ShownLines {
  /** The first lines, joined as in the text. */
  shown: string;
  /** The rest of the text, from the line break that ends the last shown line: `shown + rest` is the
   * whole text. */
  rest: string;
  /** How many lines `rest` holds. */
  hidden: number;
}

/** A text of many lines drawn in part, as `shownPart` draws a list: a text area holding a hundred
 * thousand lines takes the browser seconds for each key typed into it. */
export function shownLines(text: string, limit: number = SHOWN_ENTRIES): ShownLines {
  let cut = -1;
  for (let line = 0; line < limit; line++) {
    cut = text.indexOf("\n", cut + 1);
    if (cut === -1) return { shown: text, rest: "", hidden: 0 };
  }
  // A line ended by "\r\n" is cut before the "\r": a lone "\r" would show as a line of its own.
  if (text[cut - 1] === "\r") cut--;
  const rest = text.slice(cut);
  let hidden = 0;
  for (let at = rest.indexOf("\n"); at !== -1; at = rest.indexOf("\n", at + 1)) hidden++;
  return { shown: text.slice(0, cut), rest, hidden };
}
