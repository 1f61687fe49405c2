import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { effectScope } from "vue";
import { toHotKeyText } from "./hotKeyText";
import { BLUR_STOP_DELAY_MS, useKeyRecording } from "./useKeyRecording";

function keydown(key: string, code: string, held: { ctrl?: boolean; shift?: boolean } = {}) {
  return new KeyboardEvent("keydown", {
    key,
    code,
    ctrlKey: held.ctrl,
    shiftKey: held.shift,
    cancelable: true,
    bubbles: true,
  });
}

function recorder() {
  const captured: string[] = [];
  const focusBox = vi.fn();
  const scope = effectScope();
  const recording = scope.run(() =>
    useKeyRecording({ onCapture: (capture) => captured.push(toHotKeyText(capture)), focusBox }),
  )!;
  /** Sends an event to the recorder as the box's handler and reports what happened to it. */
  const send = (event: KeyboardEvent) => {
    const stopped = vi.spyOn(event, "stopPropagation");
    recording.onKeydown(event);
    return { prevented: event.defaultPrevented, stopped: stopped.mock.calls.length > 0 };
  };
  return { recording, captured, focusBox, send, scope };
}

describe("useKeyRecording", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("starts on a click, consumes every key, waits through bare modifiers and emits the first real key", () => {
    const { recording, captured, focusBox, send } = recorder();
    recording.start();
    expect([recording.recording.value, focusBox.mock.calls.length]).toEqual([true, 1]);
    expect(send(keydown("Control", "ControlLeft", { ctrl: true }))).toEqual({
      prevented: true,
      stopped: true,
    });
    expect(send(keydown("Shift", "ShiftLeft", { ctrl: true, shift: true }))).toEqual({
      prevented: true,
      stopped: true,
    });
    expect([recording.recording.value, captured]).toEqual([true, []]);
    expect(send(keydown("!", "Digit1", { ctrl: true, shift: true }))).toEqual({
      prevented: true,
      stopped: true,
    });
    expect([recording.recording.value, captured]).toEqual([false, ["ctrl+shift+1"]]);
  });

  it("Escape ends the recording without a capture", () => {
    const { recording, captured, send } = recorder();
    recording.start();
    expect(send(keydown("Escape", "Escape"))).toEqual({ prevented: true, stopped: true });
    expect([recording.recording.value, captured]).toEqual([false, []]);
  });

  it.each([
    ["Enter", "Enter", true],
    [" ", "Space", true],
    ["k", "KeyK", false],
    ["Escape", "Escape", false],
  ])("while idle, %j starts a recording: %s; idle keys are left to the page", (key, code, starts) => {
    const { recording, captured, send } = recorder();
    const outcome = send(keydown(key, code));
    expect(recording.recording.value).toBe(starts);
    expect(outcome).toEqual({ prevented: starts, stopped: false });
    expect(captured).toEqual([]);
  });

  it("losing the focus ends a running recording 100 ms later without a change", () => {
    const { recording, captured } = recorder();
    recording.start();
    recording.onFocus();
    expect(recording.focused.value).toBe(true);
    recording.onBlur();
    expect(recording.focused.value).toBe(false);
    vi.advanceTimersByTime(BLUR_STOP_DELAY_MS - 1);
    expect(recording.recording.value).toBe(true);
    vi.advanceTimersByTime(1);
    expect([recording.recording.value, captured]).toEqual([false, []]);
  });

  it("a recording started again right after a blur is not cut short by the old timer", () => {
    const { recording } = recorder();
    recording.start();
    recording.onBlur();
    vi.advanceTimersByTime(BLUR_STOP_DELAY_MS + 1);
    recording.start();
    vi.advanceTimersByTime(BLUR_STOP_DELAY_MS * 3);
    expect(recording.recording.value).toBe(true);
  });

  it.each([0, 50, BLUR_STOP_DELAY_MS - 1])(
    "a recording started again %i ms after leaving the box runs on past the blur's delay",
    (after) => {
      const { recording, captured } = recorder();
      recording.start();
      recording.onBlur();
      vi.advanceTimersByTime(after);
      recording.onFocus();
      recording.start();
      vi.advanceTimersByTime(BLUR_STOP_DELAY_MS * 3);
      expect([recording.recording.value, captured]).toEqual([true, []]);
    },
  );

  it("drops its timer with its scope", () => {
    const { recording, scope } = recorder();
    recording.start();
    recording.onBlur();
    scope.stop();
    vi.advanceTimersByTime(BLUR_STOP_DELAY_MS);
    expect(recording.recording.value).toBe(true);
  });
});
