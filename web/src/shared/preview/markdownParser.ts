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
const PART_CHARS = 8 * 1024;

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

/** Markdown source of about this many characters is lexed, rendered and sent on in one step. */
const CHUNK_CHARS = 16 * 1024;

/** Where a heading starts a line after a blank line: the only place a chunk may end. */
const HEADING_AFTER_BLANK_LINE = /\n[ \t]*\n(?=#{1,6}(?:[ \t\n]|$))/g;

const FENCE_OPENING = /^ {0,3}(`{3,}|~{3,})/;
/** Raw HTML blocks that a blank line does not end, with the text that does. */
const RAW_HTML_ENDS: [RegExp, (name: string) => string][] = [
  [/^ {0,3}<(script|pre|style|textarea)(?=[\s>]|$)/i, (name) => `</${name.toLowerCase()}>`],
  [/^ {0,3}<!--/, () => "-->"],
  [/^ {0,3}<\?/, () => "?>"],
  [/^ {0,3}<!\[CDATA\[/, () => "]]>"],
  [/^ {0,3}<![A-Za-z]/, () => ">"],
];

/**
 * Whether a chunk's last block is complete. A blank line ends neither a fence nor a raw HTML block
 * of these kinds: one left open, lexed apart, would end at the chunk's end, where the whole
 * document goes on with it. Every other block ends at the blank line that precedes the chunk's end.
 */
function endsComplete(tokens: Token[]): boolean {
  // The blank lines before the chunk's end may follow the open block as a token of their own.
  const last = tokens.findLast((token) => token.type !== "space");
  if (!last) return true;
  const raw = last.raw.replace(/\n+$/, "");
  if (last.type === "code") {
    const fence = FENCE_OPENING.exec(raw)?.[1];
    if (!fence) return true;
    const lines = raw.split("\n");
    const closing = new RegExp(`^ {0,3}${fence}${fence[0] === "`" ? "`" : "~"}*[ \\t]*$`);
    return lines.length > 1 && closing.test(lines[lines.length - 1]);
  }
  if (last.type === "html") {
    for (const [opening, end] of RAW_HTML_ENDS) {
      const open = opening.exec(raw);
      if (open) return raw.toLowerCase().includes(end(open[1] ?? ""), open[0].length);
    }
  }
  return true;
}

/** Renders top-level tokens into parts of whole blocks, each handed on once it is full. */
class PartMaker {
  private part = "";
  private open = 0;
  private readonly parser: Parser;
  private readonly partChars: number;

  constructor(parser: Parser, partChars: number) {
    this.parser = parser;
    this.partChars = partChars;
  }

  *add(tokens: Token[]): Generator<string> {
    const { parser, partChars } = this;
    for (const token of tokens) {
      const html = parser.parse([token]);
      if (token.type === "html") this.open = Math.max(0, this.open + openedElements(token.raw));
      // A long list (a changelog's) is cut into lists of fewer items, numbered on.
      const pieces =
        token.type === "list" && html.length > partChars
          ? listPieces(token as Tokens.List, html.length, partChars, parser)
          : [html];
      for (const piece of pieces) {
        this.part += piece;
        if (this.open === 0 && this.part.length >= partChars) {
          yield this.part;
          this.part = "";
        }
      }
    }
  }

  *end(): Generator<string> {
    if (this.part) yield this.part;
    this.part = "";
  }
}

interface Chunk {
  tokens: Token[];
  inline: Lexer["inlineQueue"];
}

/**
 * The document's top-level tokens a chunk at a time, each chunk lexed where a heading starts after
 * a blank line, with its inline work still to do. The lexer is the library's own, given the chunks
 * in order on one token list, so its state runs on as in a single pass; a chunk whose last block
 * is still open is lexed again with the next chunk joined to it.
 */
function* blockChunks(lexer: Lexer, source: string, chunkChars: number): Generator<Chunk> {
  const tokens = lexer.tokens as Token[];
  const splitAfter = (wanted: number) => {
    HEADING_AFTER_BLANK_LINE.lastIndex = wanted;
    const split = wanted < source.length ? HEADING_AFTER_BLANK_LINE.exec(source) : null;
    return split ? split.index + split[0].length : source.length;
  };
  for (let from = 0; from < source.length;) {
    const start = tokens.length;
    const links = Object.assign(Object.create(null), lexer.tokens.links) as typeof lexer.tokens.links;
    let to = splitAfter(from + chunkChars);
    lexer.blockTokens(source.slice(from, to), tokens);
    while (to < source.length && !endsComplete(tokens.slice(start))) {
      // Lexed again with as much again joined: this try is undone, definitions included.
      tokens.length = start;
      lexer.inlineQueue.length = 0;
      lexer.tokens.links = Object.assign(Object.create(null), links) as typeof links;
      to = splitAfter(to + (to - from));
      lexer.blockTokens(source.slice(from, to), tokens);
    }
    yield { tokens: tokens.slice(start), inline: lexer.inlineQueue.splice(0) };
    from = to;
  }
}

/** Quote marks, list markers and blanks that may come before a line's own blocks. */
const CONTAINER_MARKS = /(?:[ \t>]|[*+-](?=[ \t])|\d{1,9}[.)](?=[ \t]))*/y;
/** A link label followed by a colon: how every reference definition begins. */
const DEFINITION_START = /\[(?:\\[\s\S]|[^[\]\\])+\]:/y;

/**
 * Whether the text may hold a link reference definition: a label and colon where the blocks of a
 * line begin. Some of these are not definitions (in code, say); no definition is anywhere else.
 */
function mayDefineReferences(source: string): boolean {
  if (!source.includes("]:")) return false;
  for (let line = 0; line < source.length;) {
    CONTAINER_MARKS.lastIndex = line;
    const start = line + CONTAINER_MARKS.exec(source)![0].length;
    DEFINITION_START.lastIndex = start;
    if (source[start] === "[" && DEFINITION_START.test(source)) return true;
    const next = source.indexOf("\n", line);
    if (next < 0) break;
    line = next + 1;
  }
  return false;
}

/**
 * Markdown rendered with the default options (GitHub-flavoured, no line-break conversion), as
 * HTML in parts of whole top-level blocks, each handed on as soon as it is made, so that the
 * page can clean and show the beginning of a long document while the rest is still being made.
 * A part never ends inside an element that raw HTML opened, so each part is cleaned as a whole.
 * Joined, the parts are the library's own rendering of the whole document.
 */
export function* markdownPartStream(
  text: string,
  partChars = PART_CHARS,
  chunkChars = CHUNK_CHARS,
): Generator<string> {
  const options = { ...getDefaults(), tokenizer: anchoredTokenizer() };
  const lexer = new Lexer(options);
  const parts = new PartMaker(new Parser(options), partChars);
  const source = text.replace(/\r\n|\r/g, "\n");
  const render = function* ({ tokens, inline }: Chunk) {
    for (const { src, tokens: into } of inline) {
      lexer.state.inRawBlock = false;
      lexer.inlineTokens(src, into);
    }
    yield* parts.add(tokens);
  };
  // A reference link takes its address from a definition anywhere in the document, so where the
  // text may hold one, every chunk is lexed before any inline text.
  const chunks = blockChunks(lexer, source, chunkChars);
  for (const chunk of mayDefineReferences(source) ? [...chunks] : chunks) yield* render(chunk);
  yield* parts.end();
}

/** The whole document's parts at once (see `markdownPartStream`). */
export function markdownParts(text: string, partChars = PART_CHARS, chunkChars = CHUNK_CHARS): string[] {
  return [...markdownPartStream(text, partChars, chunkChars)];
}
