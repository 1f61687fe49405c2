/** Media seconds a playback may run ahead of the clock before its end counts as early. */
const SLACK_SECONDS = 1;

/**
 * Tells a playback that ended without playing: a cut file's player takes the length its header
 * announces and, finding no more data, jumps to that end at once, no error raised. Playback never
 * runs ahead of the clock (a busy page only makes it lag), so an end reached far sooner than the
 * media time it covers means the rest of the file was not there.
 */
export class PlaybackClock {
  private start: { wall: number; media: number; rate: number } | undefined;

  constructor(private readonly now: () => number = () => performance.now()) {}

  /** Playback runs (again) from `mediaTime` at `rate`: after a start, a seek or a change of speed. */
  mark(mediaTime: number, rate: number): void {
    this.start = { wall: this.now(), media: mediaTime, rate };
  }

  /** Playback stopped: a pause or an end. */
  stop(): void {
    this.start = undefined;
  }

  /** Whether playback that ends at `mediaTime` covered more media time than the clock allows. */
  endedEarly(mediaTime: number): boolean {
    if (!this.start) return false;
    const { wall, media, rate } = this.start;
    const allowed = ((this.now() - wall) / 1000) * rate + SLACK_SECONDS;
    return mediaTime - media > allowed;
  }
}
