// GET /api/write_rules_progress: the progress of the write run that the last POST /api/write_rules
// started. The run advances with the clock, one step every `stepMs`; a test scripts its length, its
// total, when the total becomes known, and whether it stalls, fails or ends the session part way.
import type { EndpointRegistry, FakeState } from "../types";

export interface WriteRunScript {
  /** How long one step of the run takes. */
  stepMs: number;
  /** Steps until the run is over. */
  steps: number;
  totalFiles: number;
  /** The total reads 0 during the first steps, as while the server is still collecting files. */
  totalAfterSteps: number;
  /** Added to the reported `start_time`: a server clock ahead (> 0) or behind (< 0) the client's. */
  clockSkewSeconds: number;
  /** From this step on every poll is answered with 503. */
  failAfterSteps?: number;
  /** From this step on the run stops advancing, still running. */
  stallAfterSteps?: number;
  /** From this step on every poll is answered with 401. */
  unauthorizedAfterSteps?: number;
}

export const DEFAULT_WRITE_RUN: Readonly<WriteRunScript> = Object.freeze({
  stepMs: 300,
  steps: 4,
  totalFiles: 12345,
  totalAfterSteps: 1,
  clockSkewSeconds: 0,
});

export const RUN_MESSAGES = {
  collecting: "Collecting files",
  indexing: "Indexing files",
  done: "Content rules written",
} as const;

/** A run that ended long before the fake started: what a poll gets before the first write. */
export const EARLIER_RUN = Object.freeze({ startedAgoSeconds: 3600, files: 500 });

interface WriteRun {
  startedAtMs: number;
  script: WriteRunScript;
}

const SCRIPT_KEY = "writeRunScript";
const RUN_KEY = "writeRun";

export function scriptWriteRun(state: FakeState, script: Partial<WriteRunScript>): void {
  state.extra.set(SCRIPT_KEY, { ...DEFAULT_WRITE_RUN, ...script });
}

function currentScript(state: FakeState): WriteRunScript {
  return (state.extra.get(SCRIPT_KEY) as WriteRunScript | undefined) ?? { ...DEFAULT_WRITE_RUN };
}

export function startWriteRun(state: FakeState, nowMs = Date.now()): void {
  state.extra.set(RUN_KEY, { startedAtMs: nowMs, script: currentScript(state) } satisfies WriteRun);
}

/** Whether a write has started a run on this server. */
export function writeRunStarted(state: FakeState): boolean {
  return state.extra.has(RUN_KEY);
}

type Answer = { status: 200; progress: Record<string, unknown> } | { status: 401 | 503 };

const reached = (step: number, at: number | undefined) => at !== undefined && step >= at;

/** The answer a poll gets at `nowMs`. */
export function progressAt(state: FakeState, nowMs: number): Answer {
  const run = state.extra.get(RUN_KEY) as WriteRun | undefined;
  if (!run) {
    const { startedAgoSeconds, files } = EARLIER_RUN;
    return {
      status: 200,
      progress: {
        is_running: false,
        start_time: nowMs / 1000 - startedAgoSeconds,
        total_file_count: files,
        current_file_count: files,
        message: RUN_MESSAGES.done,
      },
    };
  }
  const { script } = run;
  const elapsedSteps = Math.floor((nowMs - run.startedAtMs) / script.stepMs);
  if (reached(elapsedSteps, script.unauthorizedAfterSteps)) return { status: 401 };
  if (reached(elapsedSteps, script.failAfterSteps)) return { status: 503 };
  const step = Math.min(elapsedSteps, script.stallAfterSteps ?? Infinity, script.steps);
  const running = step < script.steps;
  const totalKnown = step >= script.totalAfterSteps;
  return {
    status: 200,
    progress: {
      is_running: running,
      start_time: run.startedAtMs / 1000 + script.clockSkewSeconds,
      total_file_count: totalKnown ? script.totalFiles : 0,
      current_file_count: totalKnown ? Math.floor((script.totalFiles * step) / script.steps) : 0,
      message: !running ? RUN_MESSAGES.done : totalKnown ? RUN_MESSAGES.indexing : RUN_MESSAGES.collecting,
    },
  };
}

export function register(registry: EndpointRegistry): void {
  registry.route("GET", "/api/write_rules_progress", (request, context) => {
    if (!context.authorized(request)) return { status: 401, json: { message: "Unauthorized" } };
    const answer = progressAt(context.state, Date.now());
    if (answer.status === 200) return { json: answer.progress };
    if (answer.status === 401) return { status: 401, json: { message: "Unauthorized" } };
    return { status: 503, json: { message: "index writer unavailable" } };
  });
}
