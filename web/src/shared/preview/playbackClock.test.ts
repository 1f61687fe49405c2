import { expect, test } from "vitest";
import { PlaybackClock } from "./playbackClock";

// [case, steps of [wall clock ms, "mark" at media time and rate, or "end" at media time]], early?
test.each<[string, [number, "mark" | "end", number, number?][], boolean]>([
  [
    "a cut file that jumps to its announced end",
    [
      [0, "mark", 0, 1],
      [50, "end", 60],
    ],
    true,
  ],
  [
    "a file played to its end",
    [
      [0, "mark", 0, 1],
      [60_000, "end", 60],
    ],
    false,
  ],
  [
    "a busy page that lags behind",
    [
      [0, "mark", 0, 1],
      [75_000, "end", 60],
    ],
    false,
  ],
  [
    "a seek near the end, then played out",
    [
      [0, "mark", 0, 1],
      [2_000, "mark", 58, 1],
      [4_100, "end", 60],
    ],
    false,
  ],
  [
    "played at twice the speed",
    [
      [0, "mark", 0, 2],
      [30_000, "end", 60],
    ],
    false,
  ],
  [
    "a seek made before the end was cut short",
    [
      [0, "mark", 0, 1],
      [1_000, "mark", 10, 1],
      [1_100, "end", 60],
    ],
    true,
  ],
])("%s: ended early %s", (_, steps, early) => {
  let now = 0;
  const clock = new PlaybackClock(() => now);
  let ended = false;
  for (const [at, step, mediaTime, rate] of steps) {
    now = at;
    if (step === "mark") clock.mark(mediaTime, rate!);
    else ended = clock.endedEarly(mediaTime);
  }
  expect(ended).toBe(early);
});

test("an end heard while stopped (no playback marked) is never early", () => {
  const clock = new PlaybackClock(() => 0);
  expect(clock.endedEarly(60)).toBe(false);
  clock.mark(0, 1);
  clock.stop();
  expect(clock.endedEarly(60)).toBe(false);
});
