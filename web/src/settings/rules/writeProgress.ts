// The progress of a content-rules write as the dialog shows it, and how each poll reply and each
// failed poll changes it. Times are seconds since the epoch, with fractions.
import { booleanField, countField, fieldsOf, finiteNumberField, textField } from "@/app/intake/fields";

export interface WriteRulesProgress {
  is_running?: boolean;
  start_time?: number;
  total_file_count?: number;
  current_file_count?: number;
  message?: string;
}

/** A poll reply as the dialog can use it; null when it says nothing about the run: no object, no
 * `is_running` flag, or no start time above 0 to tell this run from an earlier one by (a reply
 * without one could never be taken, and the dialog would wait for ever). Other fields of the wrong
 * type read as absent. */
export function readWriteRulesProgress(reply: unknown): WriteRulesProgress | null {
  const fields = fieldsOf(reply);
  const running = booleanField(fields?.is_running);
  const startTime = finiteNumberField(fields?.start_time);
  if (!fields || running === undefined || startTime === undefined || startTime <= 0) return null;
  return {
    is_running: running,
    start_time: startTime,
    total_file_count: countField(fields.total_file_count),
    current_file_count: countField(fields.current_file_count),
    message: textField(fields.message),
  };
}

export interface ProgressState {
  isRunning: boolean;
  isError: boolean;
  showModal: boolean;
  percentage: number;
  currentFileCount: number;
  totalFileCount: number;
  message: string;
  startTime: number;
  requestStartTime: number;
  consecutiveErrors: number;
}

export function idleProgress(): ProgressState {
  return {
    isRunning: false,
    isError: false,
    showModal: false,
    percentage: 0,
    currentFileCount: 0,
    totalFileCount: 0,
    message: "",
    startTime: 0,
    requestStartTime: 0,
    consecutiveErrors: 0,
  };
}

/** The state an update starts from, at client time `now`. */
export function startedProgress(now: number, title: string): ProgressState {
  return {
    ...idleProgress(),
    isRunning: true,
    showModal: true,
    message: title,
    startTime: now,
    requestStartTime: now,
  };
}

/** A run that started this long before the click belongs to an earlier update. */
export const STALE_RUN_SLACK_SECONDS = 2;

/** Takes a poll reply into `state` unless it belongs to an earlier run; answers whether it was taken. */
export function acceptProgressReply(state: ProgressState, reply: WriteRulesProgress): boolean {
  const requested = state.requestStartTime || 0;
  const started = reply.start_time ?? 0;
  if (requested !== 0 && started < requested - STALE_RUN_SLACK_SECONDS) return false;
  const running = reply.is_running === true;
  state.isRunning = running;
  state.startTime = started;
  const total = reply.total_file_count ?? 0;
  if (total > 0) state.totalFileCount = total;
  const current = reply.current_file_count ?? 0;
  const known = state.totalFileCount;
  state.currentFileCount = known > 0 ? Math.min(current, known) : current;
  if (reply.message) state.message = reply.message;
  if (!running) state.percentage = 100;
  else if (known > 0) state.percentage = Math.min(100, Math.floor((state.currentFileCount * 100) / known));
  else state.percentage = 0;
  return true;
}

/** Failed polls in a row that end the update. */
export const MAX_POLL_ERRORS = 5;

/** The wait before the extra poll after the n-th failure in a row: 1, 2, 4, 8 s, never above 10 s. */
export function backoffDelayMs(failures: number): number {
  return Math.min(1000 * 2 ** (failures - 1), 10000);
}

/** Counts one more failed poll; answers the extra poll's delay, or null when the update has failed. */
export function countPollError(state: ProgressState, errorText: string, errorPrefix: string): number | null {
  state.consecutiveErrors += 1;
  if (state.consecutiveErrors < MAX_POLL_ERRORS) return backoffDelayMs(state.consecutiveErrors);
  state.isRunning = false;
  state.isError = true;
  state.message = `${errorPrefix}: ${errorText}`;
  return null;
}

/** Whole seconds since `startTime`; never below 0, whatever the server's clock says. */
export function runningSeconds(startTime: number, now: number): number {
  return Math.max(0, Math.floor(now - startTime));
}

/** "42s", or from one minute on "3m 7s". */
export function durationText(seconds: number): string {
  if (seconds < 60) return `${seconds}s`;
  return `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
}

export type BarState = "active" | "exception" | "success";

export function barState(state: Pick<ProgressState, "isRunning" | "isError">): BarState {
  if (state.isRunning) return "active";
  return state.isError ? "exception" : "success";
}
