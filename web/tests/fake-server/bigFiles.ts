// Deterministic large text files of the kinds servers hold (a service log, a generated source
// file, a JSON export), made at the size a test or benchmark asks for instead of being committed.

/** A small linear congruential generator: the same seed gives the same file on every run. */
function numbers(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1_664_525) + 1_013_904_223) >>> 0;
    return state;
  };
}

/** Lines from `line(i)` until the text reaches `bytes` (ASCII, so characters are bytes), then `last`. */
function linesUpTo(bytes: number, line: (index: number) => string, last: (count: number) => string): string {
  const lines: string[] = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const text = line(i);
    lines.push(text);
    size += text.length + 1;
  }
  lines.push(last(lines.length));
  return lines.join("\n");
}

const LEVELS = ["INFO", "INFO", "INFO", "DEBUG", "WARN", "ERROR"];

/** A service log; its last line is "end of log after N lines". */
export function bigLog(bytes: number): string {
  const next = numbers(7);
  return linesUpTo(
    bytes,
    (i) => {
      const ms = i * 137;
      const time = new Date(Date.UTC(2026, 0, 1) + ms).toISOString();
      const level = LEVELS[next() % LEVELS.length];
      const detail = next() % 17 === 0 ? ` <b>payload</b> ${"x".repeat(next() % 400)}` : "";
      return `${time} ${level} [worker-${next() % 8}] line ${i} served /srv/data/file-${next() % 10_000}.txt in ${next() % 900} ms${detail}`;
    },
    (count) => `end of log after ${count} lines`,
  );
}

/** JavaScript source: functions, comments, strings and template literals; ends with `lastLine`. */
export function bigSource(bytes: number, lastLine = "// end of source"): string {
  const next = numbers(11);
  return linesUpTo(
    bytes,
    (i) => {
      switch (i % 6) {
        case 0:
          return `/** Handler ${i}: returns the value <${next() % 100}> & logs it. */`;
        case 1:
          return `export function handler${i}(input, options = {}) {`;
        case 2:
          return `  const limit = options.limit ?? ${next() % 1000}; // the default "${i}"`;
        case 3:
          return `  if (input.length > limit) return \`too long: \${input.length} > \${limit}\`;`;
        case 4:
          return `  return input.map((item) => item * ${next() % 50} + ${i}).filter(Boolean);`;
        default:
          return "}";
      }
    },
    () => lastLine,
  );
}

/** A pretty-printed JSON export: an array of records. */
export function bigJson(bytes: number): string {
  const next = numbers(13);
  const records: string[] = [];
  let size = 2;
  for (let i = 0; size < bytes; i++) {
    const record = [
      "  {",
      `    "id": ${i},`,
      `    "name": "record <${i}> & \\"quoted\\"",`,
      `    "size": ${next() % 1_000_000},`,
      `    "tags": ["alpha", "beta", "${next() % 100}"],`,
      `    "active": ${next() % 2 === 0}`,
      "  }",
    ].join("\n");
    records.push(record);
    size += record.length + 2;
  }
  return `[\n${records.join(",\n")}\n]`;
}

/** A drawing of many small coloured rectangles, as plotting tools write them. */
export function bigSvg(bytes: number): string {
  const next = numbers(13);
  const shapes = linesUpTo(
    bytes,
    (i) =>
      `<rect x="${next() % 4000}" y="${next() % 3000}" width="${1 + (next() % 9)}" height="${1 + (next() % 9)}" ` +
      `fill="#${(next() % 0xffffff).toString(16).padStart(6, "0")}" id="s${i}"/>`,
    () => "</svg>",
  );
  return `<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="3000" viewBox="0 0 4000 3000">\n${shapes}`;
}
