// Preset and shortcut imports of thousands of entries, as a user's hand-made or merged file holds
// them: prints the median time of each (the page is held for that long).
import { importPresetFile } from "../src/shared/presets/presetList";
import type { SearchPreset } from "../src/shared/presets/presetTypes";
import { parseOverridesFile } from "../src/shared/shortcuts/overridesFile";

function median(times: number[]): number {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function timed(runs: number, work: () => unknown): Promise<number> {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await work();
    times.push(performance.now() - start);
  }
  return median(times);
}

export async function main(args: string[]): Promise<void> {
  const runs = Number(args[args.indexOf("--runs") + 1]) || 5;
  const stored: SearchPreset[] = Array.from({ length: 100 }, (_, i) => ({
    id: `k${i}`,
    name: `p${i}`,
    pageType: "search",
    createdAt: 1,
    updatedAt: 1,
    params: {},
  }));
  for (const count of [2000, 5000, 20000]) {
    // Every name twice, so half of the file clashes and is renamed.
    const presets = Array.from({ length: count }, (_, i) => ({
      name: `p${i % (count / 2)}`,
      pageType: "search",
      params: { search_content: `q${i}` },
    }));
    const text = JSON.stringify({ version: 1, presets });
    const ms = await timed(runs, () => importPresetFile(stored, "search", text, () => "rename"));
    console.log(`preset import, ${count} presets (half clashing): median ${ms.toFixed(1)} ms`);
  }
  const shortcuts = Object.fromEntries(
    Array.from({ length: 20000 }, (_, i) => [`search.action${i}`, { key: "k", modifiers: ["alt"] }]),
  );
  const text = JSON.stringify({ version: 1, shortcuts });
  const ms = await timed(runs, () => parseOverridesFile(text));
  console.log(`shortcut import check, 20000 entries: median ${ms.toFixed(1)} ms`);
}
