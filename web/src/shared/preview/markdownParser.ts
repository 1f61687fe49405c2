import { Lexer, Parser, Tokenizer, getDefaults, type Token, type Tokens } from "marked";

type Rules = Record<string, unknown>;

/** Ways to spare WebKit's engine a pattern it runs slowly, each giving the pattern's own result. */
interface Shortcut {
  /** A cheap test the text must pass for the pattern to match at all. */
  mayMatch?(text: string): boolean;
  /**
   * A pattern for the common form of the same construct that the engine compiles, with the same
   * groups: where it matches, the full pattern gives the same match; elsewhere the full one runs.
   */
  commonForm?: RegExp;
}

/**
 * A copy of an anchored pattern that is tried at the start of the text only. The parser applies
 * its block rules to all the text still unread; WebKit's engine runs some of them (those it cannot
 * compile) at every position of that text before it gives up, so each try costs the length of the
 * document and a document costs its length squared (a 1 MB changelog: two minutes). A sticky
 * pattern is tried at one position in both engines, and it starts there at every call.
 */
function anchoredOnce(pattern: RegExp, { mayMatch, commonForm }: Shortcut = {}): RegExp {
  if (!pattern.source.startsWith("^") || /[gmy]/.test(pattern.flags)) return pattern;
  const sticky = new RegExp(pattern.source, `${pattern.flags}y`);
  const exec = RegExp.prototype.exec;
  sticky.exec = function (text: string) {
    if (mayMatch && !mayMatch(text)) return null;
    const common = commonForm && exec.call(commonForm, text);
    if (common) return common;
    this.lastIndex = 0;
    return exec.call(this, text);
  };
  return sticky;
}

const BLANK_LINE = /\n[ \t]*\n/;
const UNDERLINE = /\n {0,3}(?:=+|-+)[ \t]*(?:\n|$)/;

/**
 * Whether the text can start with an underlined heading: its underline comes before the first
 * blank line. WebKit's engine takes tens of milliseconds to try the heading's own pattern on a
 * paragraph of a few hundred characters, and almost every paragraph has none.
 */
function mayBeUnderlinedHeading(text: string): boolean {
  const blank = BLANK_LINE.exec(text);
  return UNDERLINE.test(blank ? text.slice(0, blank.index + 1) : text);
}

/**
 * An inline link whose text holds no brackets, backslashes or line breaks (code spans of single
 * backticks allowed) and whose address has no spaces, brackets or title: `[text](address)`. The
 * full pattern takes WebKit's engine a millisecond or more per link, this one microseconds.
 */
const PLAIN_LINK = /^!?\[((?:[^[\]\\`\n]|`[^`\n]+`(?!`))*)\]\(([^ \t\n\x00-\x1f\\()<>]*)\)/;

const shortcuts: Record<string, Shortcut> = {
  lheading: { mayMatch: mayBeUnderlinedHeading },
  lheadingAfterDef: { mayMatch: mayBeUnderlinedHeading },
  link: { commonForm: PLAIN_LINK },
};

function anchoredRules(rules: Rules): Rules {
  return Object.fromEntries(
    Object.entries(rules).map(([name, rule]) => [
      name,
      rule instanceof RegExp
        ? anchoredOnce(rule, shortcuts[name])
        : typeof rule === "function"
          ? (...args: unknown[]) => {
              const made: unknown = (rule as (...a: unknown[]) => unknown)(...args);
              return made instanceof RegExp ? anchoredOnce(made) : made;
            }
          : rule,
    ]),
  );
}

/** A tokenizer whose rules, given to it by each new lexer, are replaced by their anchored copies. */
function anchoredTokenizer(): Tokenizer {
  const tokenizer = new Tokenizer();
  const copies = new WeakMap<Rules, Rules>();
  const copyOf = (rules: Rules) => {
    let copy = copies.get(rules);
    if (!copy) copies.set(rules, (copy = anchoredRules(rules)));
    return copy;
  };
  let rules: Tokenizer["rules"] | undefined;
  Object.defineProperty(tokenizer, "rules", {
    get: () => rules,
    set: (given: Record<string, Rules>) => {
      rules = Object.fromEntries(
        Object.entries(given).map(([group, groupRules]) => [group, copyOf(groupRules)]),
      ) as unknown as Tokenizer["rules"];
    },
  });
  return tokenizer;
}

/** HTML of about this many characters is cleaned in one step on the page. */
const PART_CHARS = 16 * 1024;

const VOID_ELEMENTS = new Set(
  "area base br col embed hr img input link meta param source track wbr".split(" "),
);
const TAG = /<(\/?)([a-zA-Z][\w-]*)[^>]*?(\/?)>/g;

/** Elements a block of raw HTML leaves open (negative: closes ones opened before it). */
function openedElements(html: string): number {
  let opened = 0;
  for (const [, closing, name, selfClosing] of html.matchAll(TAG)) {
    if (closing) opened--;
    else if (!selfClosing && !VOID_ELEMENTS.has(name.toLowerCase())) opened++;
  }
  return opened;
}

function listPieces(list: Tokens.List, length: number, partChars: number, parser: Parser): string[] {
  const perPiece = Math.max(1, Math.floor((list.items.length * partChars) / length));
  const pieces: string[] = [];
  for (let from = 0; from < list.items.length; from += perPiece) {
    const items = list.items.slice(from, from + perPiece);
    const start = list.ordered ? Number(list.start || 1) + from : list.start;
    pieces.push(parser.parse([{ ...list, items, start, raw: items.map((item) => item.raw).join("") }]));
  }
  return pieces;
}

/**
 * Markdown rendered with the default options (GitHub-flavoured, no line-break conversion), as
 * HTML in parts of whole top-level blocks, so that the page can clean it a part at a time. A part
 * never ends inside an element that raw HTML opened, so each part is cleaned as a whole.
 */
export function markdownParts(text: string, partChars = PART_CHARS): string[] {
  const options = { ...getDefaults(), tokenizer: anchoredTokenizer() };
  const tokens = Lexer.lex(text, options);
  const parser = new Parser(options);
  const parts: string[] = [];
  let part = "";
  let open = 0;
  for (const token of tokens as Token[]) {
    const html = parser.parse([token]);
    if (token.type === "html") open = Math.max(0, open + openedElements(token.raw));
    // A long list (a changelog's) is cut into lists of fewer items, numbered on.
    const pieces =
      token.type === "list" && html.length > partChars
        ? listPieces(token as Tokens.List, html.length, partChars, parser)
        : [html];
    for (const piece of pieces) {
      part += piece;
      if (open === 0 && part.length >= partChars) {
        parts.push(part);
        part = "";
      }
    }
  }
  if (part) parts.push(part);
  return parts;
}
