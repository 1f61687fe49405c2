// Writes the content rules and follows the server's run by polling its progress: once at once and
// every second, plus extra polls after failures. Polls are numbered, so a reply older than the newest
// one taken (a late "running" after the final reply, say) is dropped; replies that come after the run
// was left, or after the view was, change nothing. Disposing clears every timer and aborts the polls,
// never the write the user started: that one goes on, bounded like every write, to its end.
import { computed, getCurrentScope, onScopeDispose, reactive, ref } from "vue";
import { CALL_TIMEOUT_MS, isTimeoutError, timeoutSignal } from "@/app/api";
import { writeFailureOf, type WriteFailure } from "./writeFailure";
import {
  acceptProgressReply as takeReply,
  countPollError,
  idleProgress,
  startedProgress,
  type ProgressState,
  type WriteRulesProgress,
  readWriteRulesProgress,
} from "./writeProgress";

export const POLL_INTERVAL_MS = 1000;
/** A refused write shows its toast this long before the user is signed out. */
export const SIGN_OUT_DELAY_MS = 2000;
/** A write, or a poll, still without a reply after this long has failed. */
export const WRITE_TIMEOUT_MS = CALL_TIMEOUT_MS;

export interface WriteRulesProgressOptions {
  /** POST /api/write_rules with the lists as they stand; `signal` aborts it at the bound. */
  writeRules: (signal: AbortSignal) => Promise<Response>;
  /** GET /api/write_rules_progress. */
  fetchProgress: (signal: AbortSignal) => Promise<Response>;
  t: (key: string) => string;
  showError: (text: string) => void;
  showWarning: (text: string) => void;
  signOut: () => void;
  /** Client time in seconds since the epoch. */
  nowSeconds?: () => number;
  log?: (message: string, error: unknown) => void;
  writeTimeoutMs?: number;
  pollTimeoutMs?: number;
}

function writeErrorText(error: unknown, timeoutMs: number): string {
  if (isTimeoutError(error)) return `No reply from the server within ${timeoutMs / 1000} s`;
  return error instanceof Error ? error.message : String(error);
}

export function useWriteRulesProgress(options: WriteRulesProgressOptions) {
  const { t, showError, showWarning } = options;
  const nowSeconds = options.nowSeconds ?? (() => Date.now() / 1000);
  const log = options.log ?? console.error;

  const progress = reactive<ProgressState>(idleProgress());
  /** The clock the running time is shown against; moves with the poll timer. */
  const now = ref(nowSeconds());
  /** A poll of this run failed (no reply in time, one that cannot be read, a refused status): the
   * run may never be heard of again, so the dialog can be closed while it still reads "running". */
  const pollFailed = ref(false);
  const closable = computed(() => !progress.isRunning || pollFailed.value);

  let pollTimer: ReturnType<typeof setInterval> | null = null;
  const extraPolls = new Set<ReturnType<typeof setTimeout>>();
  let signOutTimer: ReturnType<typeof setTimeout> | null = null;
  const calls = new AbortController();
  /** Bumped by each update: replies of an earlier update's calls are not this run's. */
  let run = 0;
  let pollsSent = 0;
  let newestTaken = 0;
  let disposed = false;

  const following = (ofRun: number) => !disposed && ofRun === run && pollTimer !== null;

  function clearExtraPolls(): void {
    for (const timer of extraPolls) clearTimeout(timer);
    extraPolls.clear();
  }

  function stopProgressPolling(): void {
    if (pollTimer !== null) clearInterval(pollTimer);
    pollTimer = null;
    clearExtraPolls();
  }

  function acceptProgressReply(reply: WriteRulesProgress): boolean {
    return takeReply(progress, reply);
  }

  function onProgressPollError(errorText: string): void {
    pollFailed.value = true;
    const delay = countPollError(progress, errorText, t("progress.error"));
    if (delay === null) {
      stopProgressPolling();
      return;
    }
    const timer = setTimeout(() => {
      extraPolls.delete(timer);
      if (progress.isRunning) void pollWriteRulesProgress();
    }, delay);
    extraPolls.add(timer);
  }

  async function pollWriteRulesProgress(): Promise<void> {
    const ofRun = run;
    const number = ++pollsSent;
    let reply: WriteRulesProgress;
    const pollTimeoutMs = options.pollTimeoutMs ?? WRITE_TIMEOUT_MS;
    const bound = timeoutSignal(pollTimeoutMs, calls.signal);
    try {
      const response = await options.fetchProgress(bound.signal);
      if (!following(ofRun)) return;
      if (response.status === 401) {
        stopProgressPolling();
        showError(t("search.passwordChangeFailed"));
        options.signOut();
        return;
      }
      if (!response.ok) {
        onProgressPollError(`HTTP ${response.status}: ${response.statusText}`);
        return;
      }
      const read = readWriteRulesProgress(await response.json());
      if (!read) throw new Error("the progress reply cannot be read");
      reply = read;
    } catch (error) {
      if (!following(ofRun)) return;
      log("Failed to fetch progress:", error);
      onProgressPollError(writeErrorText(error, pollTimeoutMs));
      return;
    } finally {
      bound.dispose();
    }
    if (!following(ofRun)) return;
    const taken = number > newestTaken && acceptProgressReply(reply);
    if (taken) newestTaken = number;
    progress.consecutiveErrors = 0;
    now.value = nowSeconds();
    if (taken && !progress.isRunning) stopProgressPolling();
  }

  function startPolling(): void {
    stopProgressPolling();
    pollTimer = setInterval(() => {
      now.value = nowSeconds();
      void pollWriteRulesProgress();
    }, POLL_INTERVAL_MS);
    void pollWriteRulesProgress();
  }

  function failWrite(failure: WriteFailure): void {
    stopProgressPolling();
    progress.isRunning = false;
    progress.isError = true;
    progress.message = failure.text || t("progress.error");
    if (!failure.signsOut) {
      showError(`${t("progress.error")}: ${failure.text}`);
      return;
    }
    showError(failure.text);
    if (signOutTimer !== null) clearTimeout(signOutTimer);
    signOutTimer = setTimeout(() => {
      signOutTimer = null;
      options.signOut();
    }, SIGN_OUT_DELAY_MS);
  }

  async function updateContentRules(): Promise<void> {
    if (progress.isRunning) {
      showWarning(t("search.updateInProgress"));
      return;
    }
    const started = nowSeconds();
    Object.assign(progress, startedProgress(started, t("progress.title")));
    pollFailed.value = false;
    now.value = started;
    const ofRun = ++run;
    newestTaken = pollsSent;
    startPolling();
    const timeoutMs = options.writeTimeoutMs ?? WRITE_TIMEOUT_MS;
    const bound = timeoutSignal(timeoutMs);
    let failure: WriteFailure;
    try {
      const response = await options.writeRules(bound.signal);
      if (response.ok) return;
      failure = await writeFailureOf(response, {
        sessionRefused: t("search.passwordChangeFailed"),
        error: t("progress.error"),
      });
    } catch (error) {
      failure = { text: writeErrorText(error, timeoutMs), signsOut: false };
    } finally {
      bound.dispose();
    }
    if (disposed || ofRun !== run) return;
    log("Update content rules error:", failure.text);
    failWrite(failure);
  }

  function closeProgressDialog(): void {
    if (closable.value) progress.showModal = false;
  }

  function dispose(): void {
    disposed = true;
    stopProgressPolling();
    if (signOutTimer !== null) clearTimeout(signOutTimer);
    signOutTimer = null;
    calls.abort();
  }

  if (getCurrentScope()) onScopeDispose(dispose);

  return {
    progress,
    now,
    closable,
    updateContentRules,
    pollWriteRulesProgress,
    acceptProgressReply,
    onProgressPollError,
    stopProgressPolling,
    closeProgressDialog,
    dispose,
  };
}
