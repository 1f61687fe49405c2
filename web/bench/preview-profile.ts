// Where a real file's preview spends the page's thread, on headless Chromium: the real-preview
// benchmark's page and files, one file previewed under the DevTools CPU profiler. Prints every task
// (as the page's long-task entries tell them) over --over ms (default 200), and in each the functions with
// the most time of their own and the library functions with the most time under them, by name and
// place in the bundle. Options: --file NAME (default sales-50k.xlsx), --static DIR, --over MS,
// --save FILE (writes the raw profile, for the DevTools' performance panel).
import { writeFileSync, rmSync } from "node:fs";
import { buildFrontEnd, launchChromium, option } from "./bench-support.ts";
import { openSearchPage, serveFiles, WARM_UP } from "./real-preview-bench.ts";
import { startFakeServer } from "../tests/fake-server/server";
import { startStaticServer } from "../tests/e2e/support/static-server";

interface CallFrame {
  functionName: string;
  url: string;
  lineNumber: number;
  columnNumber: number;
}
interface ProfileNode {
  id: number;
  callFrame: CallFrame;
  parent?: number;
  children?: number[];
}
interface Profile {
  nodes: ProfileNode[];
  startTime: number;
  samples: number[];
  timeDeltas: number[];
}

function place(frame: CallFrame): string {
  const file = frame.url.slice(frame.url.lastIndexOf("/") + 1);
  return `${frame.functionName || "(anonymous)"} ${file}:${frame.lineNumber + 1}:${frame.columnNumber + 1}`;
}

/** Per long task of the page (start and length in the page's clock, the profile started at `startedAt`), its samples' time by function. */
export function tasksByFunction(
  profile: Profile,
  startedAt: number,
  tasks: { startTime: number; duration: number }[],
) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  for (const node of profile.nodes)
    for (const child of node.children ?? []) byId.get(child)!.parent = node.id;
  const stack = (id: number) => {
    const frames: CallFrame[] = [];
    for (let node = byId.get(id); node; node = node.parent ? byId.get(node.parent) : undefined)
      frames.push(node.callFrame);
    return frames;
  };
  const result = tasks.map((task) => ({
    start: task.startTime,
    ms: task.duration,
    self: new Map<string, number>(),
    under: new Map<string, number>(),
  }));
  let time = 0;
  for (let i = 0; i < profile.samples.length; i++) {
    time += profile.timeDeltas[i] / 1000;
    const at = startedAt + time;
    const task = result.find((one) => at >= one.start && at < one.start + one.ms);
    if (!task) continue;
    const delta = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    const frames = stack(profile.samples[i]);
    const own = place(frames[0]);
    task.self.set(own, (task.self.get(own) ?? 0) + delta);
    for (const frame of new Set(frames.filter((f) => f.url).map(place)))
      task.under.set(frame, (task.under.get(frame) ?? 0) + delta);
  }
  return result;
}

const top = (map: Map<string, number>, count: number) => [...map].sort((a, b) => b[1] - a[1]).slice(0, count);

export async function main(args: string[]): Promise<void> {
  const file = args.includes("--file") ? args[args.indexOf("--file") + 1] : "sales-50k.xlsx";
  const built = args.includes("--static") ? args[args.indexOf("--static") + 1] : undefined;
  const save = args.includes("--save") ? args[args.indexOf("--save") + 1] : undefined;
  const overMs = option(args, "--over", 200);
  const outDir = built ?? (await buildFrontEnd("querrin-preview-profile-"));
  const fake = await startFakeServer();
  const site = await startStaticServer(outDir);
  const browser = await launchChromium();
  try {
    const rows = await serveFiles(fake.url);
    fake.script("POST", "/api/search", { body: { data: rows, total: rows.length } });
    const page = await openSearchPage(browser, site.url, fake.url, rows.length);
    const bench = "window.__realPreviewBench";
    const until = async (expression: string) => {
      while (!(await page.evaluate(expression))) await new Promise((done) => setTimeout(done, 100));
    };
    for (const name of WARM_UP) {
      await page.evaluate(`${bench}.open(${JSON.stringify(name)})`);
      await until(`${bench}.result()`);
      await page.evaluate(`${bench}.close()`);
      await until(`${bench}.closed()`);
    }
    const session = await page.context().newCDPSession(page);
    await session.send("Profiler.enable");
    await session.send("Profiler.setSamplingInterval", { interval: 200 });
    await page.evaluate(() => {
      const tasks: { startTime: number; duration: number }[] = [];
      (window as unknown as { __longTasks: typeof tasks }).__longTasks = tasks;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
          tasks.push({ startTime: entry.startTime, duration: entry.duration });
      }).observe({ type: "longtask" });
    });
    await session.send("Profiler.start");
    const startedAt = (await page.evaluate("performance.now()")) as number;
    await page.evaluate(`${bench}.open(${JSON.stringify(file)})`);
    await until(`${bench}.result()`);
    const { profile } = (await session.send("Profiler.stop")) as { profile: Profile };
    console.log(`${file}: ${JSON.stringify(await page.evaluate(`${bench}.result()`))}`);
    if (save) writeFileSync(save, JSON.stringify(profile));
    const longTasks = (
      (await page.evaluate("window.__longTasks")) as { startTime: number; duration: number }[]
    ).filter((task) => task.duration > overMs);
    for (const task of tasksByFunction(profile, startedAt, longTasks)) {
      console.log(`\ntask at ${(task.start - startedAt).toFixed(0)} ms: ${task.ms.toFixed(0)} ms`);
      console.log("  own time:");
      for (const [name, ms] of top(task.self, 12))
        console.log(`    ${ms.toFixed(0).padStart(6)} ms  ${name}`);
      console.log("  time under:");
      for (const [name, ms] of top(task.under, 25))
        console.log(`    ${ms.toFixed(0).padStart(6)} ms  ${name}`);
    }
  } finally {
    await browser.close();
    await site.close();
    await fake.close();
    if (!built) rmSync(outDir, { recursive: true, force: true });
  }
}
