// Adds up the JUnit reports of all suites and prints the closing "N passed, N failed" line.
import { readFileSync } from "node:fs";
import { basename } from "node:path";

let passed = 0;
let failed = 0;
let skipped = 0;
for (const file of process.argv.slice(2)) {
  let xml;
  try {
    xml = readFileSync(file, "utf8");
  } catch {
    console.log(`${basename(file)}: no report`);
    failed += 1;
    continue;
  }
  let p = 0;
  let f = 0;
  let s = 0;
  for (const match of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const body = match[2] ?? "";
    if (/<(failure|error)\b/.test(body)) f += 1;
    else if (/<skipped\b/.test(body) || /status="(notrun|disabled)"/.test(match[0])) s += 1;
    else p += 1;
  }
  console.log(`${basename(file)}: ${p} passed, ${f} failed, ${s} skipped`);
  passed += p;
  failed += f;
  skipped += s;
}
if (passed + failed === 0) failed = 1;
console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed === 0 ? 0 : 1);
