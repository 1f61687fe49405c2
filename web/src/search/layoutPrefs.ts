// Layout preferences of the result table. Reset keeps them.

export const LAYOUT_PREF_KEYS = {
  pageSize: "pageSizePref",
  fontSize: "fontSizePref",
  rowHeight: "rowHeightPref",
} as const;

export const PAGE_SIZE_CHOICES = [10, 20, 50, 100];
export const FONT_SIZE_CHOICES = [8, 10, 12, 14, 16, 18, 20, 24];
export const ROW_HEIGHT_CHOICES = [10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64];

interface Bounds {
  fallback: number;
  min: number;
  max: number;
}

export const PAGE_SIZE_BOUNDS: Bounds = { fallback: 10, min: 1, max: 1000 };
export const FONT_SIZE_BOUNDS: Bounds = { fallback: 14, min: 8, max: 30 };
export const ROW_HEIGHT_BOUNDS: Bounds = { fallback: 40, min: 10, max: 100 };

/** A typed or chosen value as an integer: the fallback when it is not one or is 0, then clamped. */
export function clampLayoutValue(value: unknown, bounds: Bounds): number {
  const n = Number.parseInt(String(value), 10);
  const whole = Number.isNaN(n) || n === 0 ? bounds.fallback : n;
  return Math.min(Math.max(whole, bounds.min), bounds.max);
}
