/**
 * Decodes a text file's bytes by what the file says of itself, in this order: a byte-order mark
 * (UTF-8, UTF-16LE, UTF-16BE); else the charset its reply names; else UTF-8 when its bytes are
 * valid UTF-8; else the legacy encoding usual for the client's language. The mark is never part
 * of the text. The bytes may come in parts of any length, split anywhere.
 */

/** Bytes needed to tell every byte-order mark this decoder knows. */
const MARK_BYTES = 3;

const MARKS: readonly { bytes: readonly number[]; encoding: string }[] = [
  { bytes: [0xef, 0xbb, 0xbf], encoding: "utf-8" },
  { bytes: [0xff, 0xfe], encoding: "utf-16le" },
  { bytes: [0xfe, 0xff], encoding: "utf-16be" },
];

/** The encoding of unlabelled text that is not UTF-8, by the client's language. */
export function legacyEncodingFor(locale: string): string {
  return locale === "zh" ? "gb18030" : "windows-1252";
}

/** The charset a `Content-Type` names, if any (quoted or not, in any case). */
export function charsetOf(contentType: string | null | undefined): string | undefined {
  const match = /;\s*charset\s*=\s*(?:"([^"]*)"|([^;\s]*))/i.exec(contentType ?? "");
  const label = (match?.[1] ?? match?.[2] ?? "").trim();
  return label || undefined;
}

function markedEncoding(head: Uint8Array): string | undefined {
  return MARKS.find(({ bytes }) => bytes.every((byte, at) => head[at] === byte))?.encoding;
}

/** A decoder for `label`, or none when the engine does not know the label. */
function decoderFor(label: string, fatal = false): TextDecoder | undefined {
  try {
    return new TextDecoder(label, { fatal });
  } catch {
    return undefined;
  }
}

function joined(parts: readonly Uint8Array[]): Uint8Array {
  const all = new Uint8Array(parts.reduce((length, part) => length + part.length, 0));
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

/**
 * What one part of the bytes gave. `restart`: the file turned out not to be UTF-8, every text
 * given before is void, and `replay` holds the file's bytes so far, to be pushed again from the
 * start (the decoder now reads them in the legacy encoding).
 */
export type DecodedPart = { restart: false; text: string } | { restart: true; replay: Uint8Array[] };

export interface FileTextDecoderOptions {
  /** The reply's `Content-Type`, whose charset names the encoding of an unmarked file. */
  contentType?: string | null;
  /** The client's language, which picks the legacy encoding. */
  locale: string;
}

export class FileTextDecoder {
  /** The first bytes, held until they show whether the file starts with a mark. */
  private head: Uint8Array[] | undefined = [];
  private decoder: TextDecoder | undefined;
  /** Every byte so far while UTF-8 is only assumed: a byte that is not UTF-8 reads them anew. */
  private kept: Uint8Array[] | undefined;

  constructor(private readonly options: FileTextDecoderOptions) {}

  /** The encoding chosen, once the first bytes have decided it. */
  get encoding(): string | undefined {
    return this.decoder?.encoding;
  }

  push(bytes: Uint8Array): DecodedPart {
    if (this.head) {
      this.head.push(bytes);
      const head = joined(this.head);
      if (head.length < MARK_BYTES) return { restart: false, text: "" };
      this.head = undefined;
      this.choose(head);
      bytes = head;
    }
    return this.decode(bytes, true);
  }

  /**
   * The text held back at the end of the bytes (a part of a character, a short file's head). After
   * a restart the replay is pushed again and `end` asked once more.
   */
  end(): DecodedPart {
    let bytes: Uint8Array = new Uint8Array(0);
    if (this.head) {
      bytes = joined(this.head);
      this.head = undefined;
      this.choose(bytes);
    }
    return this.decode(bytes, false);
  }

  private choose(head: Uint8Array): void {
    const marked = markedEncoding(head);
    const labelled = charsetOf(this.options.contentType);
    this.decoder =
      (marked ? decoderFor(marked) : undefined) ??
      (labelled !== undefined ? decoderFor(labelled) : undefined);
    if (this.decoder) return;
    this.decoder = new TextDecoder("utf-8", { fatal: true });
    this.kept = [];
  }

  private decode(bytes: Uint8Array, stream: boolean): DecodedPart {
    const decoder = this.decoder!;
    const kept = this.kept;
    if (!kept) return { restart: false, text: decoder.decode(bytes, { stream }) };
    kept.push(bytes);
    try {
      const text = decoder.decode(bytes, { stream });
      if (!stream) this.kept = undefined;
      return { restart: false, text };
    } catch {
      this.kept = undefined;
      this.decoder = new TextDecoder(legacyEncodingFor(this.options.locale));
      return { restart: true, replay: kept };
    }
  }
}
