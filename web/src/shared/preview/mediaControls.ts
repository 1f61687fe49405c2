/** What a key press asks of the media player, tested in this order. */
export type MediaKeyAction = { seekBy: number } | "togglePlay" | "toggleFullscreen";

interface KeyLike {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
}

export function mediaKeyAction(event: KeyLike): MediaKeyAction | null {
  if (event.key === "ArrowLeft") return { seekBy: event.ctrlKey ? -30 : -5 };
  if (event.key === "ArrowRight") return { seekBy: event.ctrlKey ? 30 : 5 };
  if (event.key === " ") return "togglePlay";
  if (event.key === "Enter" && event.altKey) return "toggleFullscreen";
  return null;
}

/** Seek position `delta` seconds away, held within the media; an unknown end does not bound it. */
export function seekTarget(current: number, duration: number, delta: number): number {
  const target = Math.max(0, current + delta);
  return Number.isFinite(duration) && duration > 0 ? Math.min(duration, target) : target;
}

/** "m:ss" with the minutes uncapped; anything that is not a usable time reads "0:00". */
export function formatTime(seconds: number | undefined): string {
  if (!seconds || !Number.isFinite(seconds)) return "0:00";
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

export const SPEEDS = [0.25, 0.5, 1, 1.25, 1.5, 1.75, 2];

export function volumeSymbol(muted: boolean, volume: number): string {
  if (muted || volume === 0) return "\u{1F507}";
  return volume < 50 ? "\u{1F509}" : "\u{1F50A}";
}
