// Recording one key press with its modifiers into a focusable box; shared by the recorders of the
// settings view. While a recording runs, every key press belongs to the box alone.
import { onScopeDispose, ref } from "vue";
import { BARE_MODIFIER_KEYS, captureFromEvent, type KeyCapture, type KeyPress } from "./hotKeyText";

/** A recording still running this long after the box lost the focus is ended. */
export const BLUR_STOP_DELAY_MS = 100;

export interface KeyRecordingOptions {
  onCapture: (capture: KeyCapture) => void;
  focusBox: () => void;
  /** How a key press becomes a capture; the hot key's physical key name by default. */
  capture?: (event: KeyPress) => KeyCapture;
  blurStopDelayMs?: number;
}

export function useKeyRecording(options: KeyRecordingOptions) {
  const recording = ref(false);
  const focused = ref(false);
  let pending: KeyCapture | null = null;
  let blurTimer: ReturnType<typeof setTimeout> | undefined;

  function start(): void {
    // A blur just before belongs to the recording that ended; it must not end this one.
    clearTimeout(blurTimer);
    pending = null;
    recording.value = true;
    options.focusBox();
  }

  function stop(): void {
    recording.value = false;
    const capture = pending;
    pending = null;
    if (capture) options.onCapture(capture);
  }

  function onKeydown(event: KeyboardEvent): void {
    if (!recording.value) {
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        start();
      }
      return;
    }
    event.preventDefault();
    event.stopPropagation();
    if (event.key === "Escape") {
      pending = null;
      recording.value = false;
      return;
    }
    if (BARE_MODIFIER_KEYS.has(event.key)) return;
    pending = (options.capture ?? captureFromEvent)(event);
    stop();
  }

  function onFocus(): void {
    focused.value = true;
  }

  function onBlur(): void {
    focused.value = false;
    clearTimeout(blurTimer);
    blurTimer = setTimeout(() => {
      if (recording.value) stop();
    }, options.blurStopDelayMs ?? BLUR_STOP_DELAY_MS);
  }

  onScopeDispose(() => clearTimeout(blurTimer));

  return { recording, focused, start, onKeydown, onFocus, onBlur };
}
