// @vitest-environment node
import { describe, expect, test } from "vitest";
import { charsetOf, legacyEncodingFor } from "./fileTextDecoder";
import { readText } from "./readText";
import { rowText } from "./textRows";

/** A reply whose body comes in `parts`, with `contentType` if given. */
function reply(parts: readonly Uint8Array[], contentType?: string): Response {
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      parts.forEach((part) => controller.enqueue(part));
      controller.close();
    },
  });
  return new Response(body, { headers: contentType ? { "content-type": contentType } : {} });
}

const bytes = (...values: number[]) => Uint8Array.from(values);
const utf8 = (text: string) => new TextEncoder().encode(text);
const concat = (...parts: Uint8Array[]) => Uint8Array.from(parts.flatMap((part) => [...part]));
/** "love 爱" in UTF-16, little or big endian, each with its mark. */
const utf16 = (text: string, littleEndian: boolean) =>
  concat(
    littleEndian ? bytes(0xff, 0xfe) : bytes(0xfe, 0xff),
    Uint8Array.from(
      [...text].flatMap((char) => {
        const code = char.charCodeAt(0);
        return littleEndian ? [code & 0xff, code >> 8] : [code >> 8, code & 0xff];
      }),
    ),
  );

const LATIN1_CAFE = bytes(0x63, 0x61, 0x66, 0xe9);
/** "中文" in GB18030 (and GBK). */
const GB_CHINESE = bytes(0xd6, 0xd0, 0xce, 0xc4);
/** "日本" in Shift-JIS. */
const SJIS_JAPAN = bytes(0x93, 0xfa, 0x96, 0x7b);

describe("a text file's encoding", () => {
  // [case, bytes, Content-Type, client language, text shown]
  test.each<[string, Uint8Array, string | undefined, string, string]>([
    ["UTF-8 mark, not shown", concat(bytes(0xef, 0xbb, 0xbf), utf8("grüße")), undefined, "en", "grüße"],
    ["UTF-16LE mark", utf16("love 爱", true), undefined, "zh", "love 爱"],
    ["UTF-16BE mark", utf16("love 爱", false), undefined, "en", "love 爱"],
    ["a mark over the reply's charset", utf16("ok", true), "text/plain; charset=gb18030", "zh", "ok"],
    ["Latin-1 by the reply's charset", LATIN1_CAFE, "text/plain; charset=ISO-8859-1", "zh", "café"],
    ["Shift-JIS by the reply's charset", SJIS_JAPAN, 'text/plain; charset="Shift_JIS"', "en", "日本"],
    ["GB18030 by the reply's charset", GB_CHINESE, "text/plain;charset=gb18030", "en", "中文"],
    ["an unknown charset is passed over", utf8("文件"), "text/plain; charset=x-unheard-of", "en", "文件"],
    ["valid UTF-8 before the language's encoding", utf8("文件 é"), undefined, "zh", "文件 é"],
    ["unlabelled GB18030 under zh", GB_CHINESE, "application/octet-stream", "zh", "中文"],
    ["unlabelled Latin-1 under en", LATIN1_CAFE, undefined, "en", "café"],
    [
      "a byte not UTF-8 after UTF-8 reads the whole anew",
      concat(utf8("é\n"), bytes(0xe9)),
      undefined,
      "en",
      "Ã©\né",
    ],
    ["a UTF-8 character cut at the end", concat(utf8("ab"), bytes(0xe6, 0x96)), undefined, "en", "abæ–"],
    ["two bytes", utf8("hi"), undefined, "en", "hi"],
    ["no bytes", new Uint8Array(0), undefined, "zh", ""],
  ])("%s", async (_, file, contentType, locale, shown) => {
    const whole = await readText(reply([file], contentType), { locale });
    expect(String(whole.text)).toBe(shown);
    const byByte = await readText(
      reply(
        Array.from(file, (byte) => bytes(byte)),
        contentType,
      ),
      { locale },
    );
    expect(String(byByte.text)).toBe(shown);
  });

  test("rows are indexed in the text finally chosen, after a start over", async () => {
    const lines = new Array(15_000).fill("line");
    const file = concat(utf8(`one\r\ntwo\n${lines.join("\n")}\n`), bytes(0xe9, 0x0d, 0x61));
    const { text, rows } = await readText(reply([file]), { locale: "en" });
    const shown = Array.from({ length: rows.count }, (_, row) => rowText(text, rows, row));
    expect(shown).toEqual(["one", "two", ...lines, "é", "a"]);
  });

  test("charsets are read from the Content-Type, and the legacy encoding follows the language", () => {
    expect(charsetOf('text/plain; Charset="UTF-16"; x=y')).toBe("UTF-16");
    expect(charsetOf("text/plain;charset=gbk")).toBe("gbk");
    expect(charsetOf("text/plain")).toBeUndefined();
    expect(charsetOf(null)).toBeUndefined();
    expect([legacyEncodingFor("zh"), legacyEncodingFor("en")]).toEqual(["gb18030", "windows-1252"]);
  });
});

test("a body read part by part decodes characters split between parts", async () => {
  const encoded = utf8("\uFEFFgrüße 文件 😀 end");
  const parts = [encoded.slice(0, 6), encoded.slice(6, 11), encoded.slice(11, 19), encoded.slice(19)];
  expect(String((await readText(reply(parts), { locale: "en" })).text)).toBe("grüße 文件 😀 end");
});

test("a body already received is decoded over several tasks, so the page answers meanwhile", async () => {
  const part = utf8("x".repeat(1024 * 1024));
  let answered = false;
  setTimeout(() => (answered = true));
  const { text } = await readText(reply(new Array(16).fill(part)), { locale: "en" });
  expect(text.length).toBe(16 * part.length);
  expect(answered).toBe(true);
});
