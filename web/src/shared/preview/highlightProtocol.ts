/**
 * Messages between the page and the highlighting worker. Only plain data crosses: the page sends
 * the rows to highlight, the worker answers with the tokens of each slice of rows as it goes, and
 * the page draws them as text in coloured spans.
 */

/** What a row's span needs of a token: its text, colours and font style bits. */
export interface PlainToken {
  content: string;
  color?: string;
  bgColor?: string;
  /** Bits: 1 italic, 2 bold, 4 underline. */
  fontStyle?: number;
}

/** Colours of a highlighted text as a whole. */
export interface HighlightColours {
  theme: string;
  fg: string;
  bg: string;
}

export type HighlightRequest =
  | { type: "highlight"; job: number; rows: string[]; language: string; dark: boolean }
  | { type: "cancel"; job: number };

export type HighlightReply =
  | { type: "tokens"; job: number; first: number; tokens: PlainToken[][]; colours: HighlightColours }
  | { type: "done"; job: number; highlighted: boolean }
  | { type: "failed"; job: number; message: string };

/** Keeps only the fields a span draws (the highlighter's tokens carry more), so a slice's message
 * carries no more than it must. */
export function plainTokens(rows: readonly (readonly PlainToken[])[]): PlainToken[][] {
  return rows.map((row) =>
    row.map(({ content, color, bgColor, fontStyle }) => {
      const token: PlainToken = { content };
      if (color) token.color = color;
      if (bgColor) token.bgColor = bgColor;
      if (fontStyle) token.fontStyle = fontStyle;
      return token;
    }),
  );
}
