// Deterministic large office files of the kinds servers hold (a workbook of records, a long report
// with pictures), made at the size a benchmark asks for instead of being committed. Written without
// a zip or PDF library: the workbook is a zip of stored (uncompressed) parts, the PDF plain objects
// with a cross-reference table, so both are fast to make and byte for byte the same on every run.

/** A small linear congruential generator: the same seed gives the same file on every run. */
function numbers(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1_664_525) + 1_013_904_223) >>> 0;
    return state;
  };
}

const CRC_TABLE = Uint32Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

/** A zip archive of `parts`, each stored as it is; names are ASCII. */
function storedZip(parts: { name: string; bytes: Uint8Array }[]): Uint8Array {
  const chunks: Uint8Array[] = [];
  const central: Uint8Array[] = [];
  let offset = 0;
  // 2026-01-01 00:00 in MS-DOS time and date.
  const [dosTime, dosDate] = [0, ((2026 - 1980) << 9) | (1 << 5) | 1];
  for (const { name, bytes } of parts) {
    const nameBytes = new TextEncoder().encode(name);
    const crc = crc32(bytes);
    // The local header and the central directory's entry hold the same run of fields.
    const fields = (header: Buffer, at: number) => {
      header.writeUInt16LE(dosTime, at);
      header.writeUInt16LE(dosDate, at + 2);
      header.writeUInt32LE(crc, at + 4);
      header.writeUInt32LE(bytes.length, at + 8);
      header.writeUInt32LE(bytes.length, at + 12);
      header.writeUInt16LE(nameBytes.length, at + 16);
    };
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    fields(local, 10);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE(20, 4);
    entry.writeUInt16LE(20, 6);
    fields(entry, 12);
    entry.writeUInt32LE(offset, 42);
    chunks.push(local, nameBytes, bytes);
    central.push(entry, nameBytes);
    offset += local.length + nameBytes.length + bytes.length;
  }
  const centralSize = central.reduce((sum, chunk) => sum + chunk.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(parts.length, 8);
  end.writeUInt16LE(parts.length, 10);
  end.writeUInt32LE(centralSize, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...chunks, ...central, end]);
}

const xml = (text: string) =>
  new TextEncoder().encode(`<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n${text}`);
const escapeXml = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

const MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships";
const CITIES = [
  "Zürich",
  "Lyon",
  "Berlin",
  "Osaka",
  "São Paulo",
  "Toronto",
  "Nairobi",
  "上海",
  "Kraków",
  "Austin",
];
const STATES = ["open", "paid", "overdue", "cancelled & refunded", "on hold <review>"];
const COLUMNS = ["Id", "Customer", "City", "State", "Amount", "Quantity", "Booked", "Note"];

function column(index: number): string {
  return String.fromCharCode(65 + index);
}

/** The sheet's text cells come from a shared-string table, as spreadsheet programs write them. */
function sharedStrings(): string[] {
  const next = numbers(17);
  const strings = [...COLUMNS, ...CITIES, ...STATES];
  for (let i = 0; i < 2000; i++) strings.push(`Customer ${i} ${["GmbH", "Ltd", "SA", "KK"][next() % 4]}`);
  for (let i = 0; i < 2000; i++)
    strings.push(`note ${i}: delivered to dock ${next() % 40}, signed by clerk ${next() % 900}`);
  return strings;
}

/**
 * A workbook of one sheet, "Records": a header row and records of mixed text and numbers until the
 * file reaches `bytes`, then a last row whose first cell reads "end of sheet after N rows".
 */
export function bigWorkbook(bytes: number): Uint8Array {
  const strings = sharedStrings();
  const next = numbers(19);
  const cityIndex = COLUMNS.length;
  const stateIndex = cityIndex + CITIES.length;
  const customers = stateIndex + STATES.length;
  const notes = customers + 2000;
  const rows: string[] = [
    `<row r="1">${COLUMNS.map((_, c) => `<c r="${column(c)}1" t="s"><v>${c}</v></c>`).join("")}</row>`,
  ];
  // The shared strings and the other parts take about this much; the sheet takes the rest.
  let size = strings.reduce((sum, text) => sum + text.length + 12, 6_000);
  for (let r = 2; size < bytes; r++) {
    const cells = [
      `<c r="A${r}"><v>${r - 1}</v></c>`,
      `<c r="B${r}" t="s"><v>${customers + (next() % 2000)}</v></c>`,
      `<c r="C${r}" t="s"><v>${cityIndex + (next() % CITIES.length)}</v></c>`,
      `<c r="D${r}" t="s"><v>${stateIndex + (next() % STATES.length)}</v></c>`,
      `<c r="E${r}" s="1"><v>${(next() % 10_000_000) / 100}</v></c>`,
      `<c r="F${r}"><v>${next() % 500}</v></c>`,
      `<c r="G${r}" s="2"><v>${46_023 + (next() % 365)}</v></c>`,
      `<c r="H${r}" t="s"><v>${notes + (next() % 2000)}</v></c>`,
    ];
    const row = `<row r="${r}">${cells.join("")}</row>`;
    rows.push(row);
    size += row.length;
  }
  const lastRow = rows.length + 1;
  strings.push(`end of sheet after ${lastRow} rows`);
  rows.push(`<row r="${lastRow}"><c r="A${lastRow}" t="s"><v>${strings.length - 1}</v></c></row>`);

  const sheet = xml(
    `<worksheet xmlns="${MAIN_NS}" xmlns:r="${REL_NS}"><dimension ref="A1:H${lastRow}"/>` +
      `<cols><col min="2" max="2" width="24" customWidth="1"/><col min="8" max="8" width="52" customWidth="1"/></cols>` +
      `<sheetData>${rows.join("")}</sheetData></worksheet>`,
  );
  return storedZip([
    {
      name: "[Content_Types].xml",
      bytes: xml(
        `<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
          `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>` +
          `<Default Extension="xml" ContentType="application/xml"/>` +
          `<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>` +
          `<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>` +
          `<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>` +
          `<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>` +
          `</Types>`,
      ),
    },
    {
      name: "_rels/.rels",
      bytes: xml(
        `<Relationships xmlns="${PKG_REL_NS}"><Relationship Id="rId1" Type="${REL_NS}/officeDocument" Target="xl/workbook.xml"/></Relationships>`,
      ),
    },
    {
      name: "xl/workbook.xml",
      bytes: xml(
        `<workbook xmlns="${MAIN_NS}" xmlns:r="${REL_NS}"><sheets><sheet name="Records" sheetId="1" r:id="rId1"/></sheets></workbook>`,
      ),
    },
    {
      name: "xl/_rels/workbook.xml.rels",
      bytes: xml(
        `<Relationships xmlns="${PKG_REL_NS}">` +
          `<Relationship Id="rId1" Type="${REL_NS}/worksheet" Target="worksheets/sheet1.xml"/>` +
          `<Relationship Id="rId2" Type="${REL_NS}/styles" Target="styles.xml"/>` +
          `<Relationship Id="rId3" Type="${REL_NS}/sharedStrings" Target="sharedStrings.xml"/>` +
          `</Relationships>`,
      ),
    },
    {
      name: "xl/styles.xml",
      bytes: xml(
        `<styleSheet xmlns="${MAIN_NS}"><numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts>` +
          `<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>` +
          `<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>` +
          `<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>` +
          `<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>` +
          `<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>` +
          `<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>` +
          `<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>` +
          `</styleSheet>`,
      ),
    },
    {
      name: "xl/sharedStrings.xml",
      bytes: xml(
        `<sst xmlns="${MAIN_NS}" uniqueCount="${strings.length}">${strings.map((s) => `<si><t>${escapeXml(s)}</t></si>`).join("")}</sst>`,
      ),
    },
    { name: "xl/worksheets/sheet1.xml", bytes: sheet },
  ]);
}

const latin1 = (text: string) => Buffer.from(text, "latin1");
const escapePdf = (text: string) => text.replace(/[\\()]/g, (c) => `\\${c}`);

const PICTURE = { width: 160, height: 120 };

/** A picture of coloured noise over a gradient, raw RGB, different on every page. */
function picture(next: () => number): Uint8Array {
  const { width, height } = PICTURE;
  const pixels = new Uint8Array(width * height * 3);
  for (let y = 0, i = 0; y < height; y++) {
    for (let x = 0; x < width; x++, i += 3) {
      const noise = next() >>> 26;
      pixels[i] = (x * 192) / width + noise;
      pixels[i + 1] = (y * 192) / height + noise;
      pixels[i + 2] = 128 + noise;
    }
  }
  return pixels;
}

/**
 * A report of A4 pages, each with 50 lines of text and a picture, until the file reaches `bytes`;
 * the last page's last line reads "end of report after N pages".
 */
export function bigPdf(bytes: number): Uint8Array {
  const next = numbers(23);
  const pagePictureBytes = PICTURE.width * PICTURE.height * 3;
  const pages = Math.max(1, Math.ceil(bytes / (pagePictureBytes + 4_300)));
  // Objects 1 to 3: catalog, page tree, font; then page, content and picture of each page.
  const first = 4;
  const objects: Uint8Array[][] = [];
  const add = (...parts: Uint8Array[]) => objects.push(parts);
  add(latin1("<< /Type /Catalog /Pages 2 0 R >>"));
  const kids = Array.from({ length: pages }, (_, p) => `${first + p * 3} 0 R`).join(" ");
  add(latin1(`<< /Type /Pages /Count ${pages} /Kids [${kids}] >>`));
  add(latin1("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
  for (let p = 0; p < pages; p++) {
    const page = first + p * 3;
    const lines = [`Report page ${p + 1} of ${pages}`];
    for (let l = 1; l < 50; l++) {
      lines.push(
        `${p + 1}.${l} Shipment ${next() % 100_000} to dock ${next() % 40}: ${next() % 900} items, ` +
          `${(next() % 1_000_000) / 100} EUR (checked)`,
      );
    }
    if (p === pages - 1) lines[lines.length - 1] = `end of report after ${pages} pages`;
    const text = lines.map((line, l) => `${l === 0 ? "" : "T* "}(${escapePdf(line)}) Tj`).join("\n");
    const content = latin1(
      `BT /F1 9 Tf 11 TL 50 800 Td\n${text}\nET\nq ${PICTURE.width * 2} 0 0 ${PICTURE.height * 2} 50 40 cm /Im0 Do Q\n`,
    );
    add(
      latin1(
        `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents ${page + 1} 0 R ` +
          `/Resources << /Font << /F1 3 0 R >> /XObject << /Im0 ${page + 2} 0 R >> >> >>`,
      ),
    );
    add(latin1(`<< /Length ${content.length} >>\nstream\n`), content, latin1("\nendstream"));
    add(
      latin1(
        `<< /Type /XObject /Subtype /Image /Width ${PICTURE.width} /Height ${PICTURE.height} ` +
          `/ColorSpace /DeviceRGB /BitsPerComponent 8 /Length ${pagePictureBytes} >>\nstream\n`,
      ),
      picture(next),
      latin1("\nendstream"),
    );
  }
  const chunks: Uint8Array[] = [latin1("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")];
  let offset = chunks[0].length;
  const offsets: number[] = [];
  objects.forEach((parts, i) => {
    offsets.push(offset);
    for (const part of [latin1(`${i + 1} 0 obj\n`), ...parts, latin1("\nendobj\n")]) {
      chunks.push(part);
      offset += part.length;
    }
  });
  const xref = offsets.map((at) => `${String(at).padStart(10, "0")} 00000 n \n`).join("");
  chunks.push(
    latin1(
      `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${xref}` +
        `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${offset}\n%%EOF\n`,
    ),
  );
  return Buffer.concat(chunks);
}
