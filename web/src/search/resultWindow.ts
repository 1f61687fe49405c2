// Arithmetic of the result window and of the position bar beside the table.
//
// The bar is a scroll area whose content height stands for every possible
// window start. Each start owns `step` pixels of travel (at least 2) while
// that fits; beyond MAX_BAR_CONTENT_HEIGHT the content is capped and
// positions map proportionally, because browsers clamp element heights
// (about 33.5 million px in Chromium and WebKit, 17.9 million in Firefox)
// and a taller spacer would make the last hits unreachable.

import type { HitWindow } from "@/app/api";

export type { HitWindow };

export const MAX_BAR_CONTENT_HEIGHT = 8_000_000;

/** Hits the wheel moves the window per notch. */
export const WHEEL_STEP = 3;

/** Largest window start that still shows a full window. */
export function maxStartPosition(total: number, pageSize: number): number {
  return total === 0 ? 0 : Math.max(0, total - pageSize);
}

export function virtualContentHeight(total: number, maxStart: number, barHeight: number): number {
  if (total === 0) return 0;
  if (maxStart === 0) return barHeight;
  const step = Math.max(2, Math.ceil(barHeight / Math.max(1, maxStart / 10)));
  return Math.min(barHeight + maxStart * step, MAX_BAR_CONTENT_HEIGHT);
}

export function scrollTopFromStart(
  start: number,
  maxStart: number,
  contentHeight: number,
  barHeight: number,
) {
  const range = contentHeight - barHeight;
  if (maxStart === 0 || range <= 0) return 0;
  // Multiply first: exact integers while each start owns whole pixels.
  return (start * range) / maxStart;
}

export function startFromScrollTop(
  scrollTop: number,
  maxStart: number,
  contentHeight: number,
  barHeight: number,
) {
  const range = contentHeight - barHeight;
  if (maxStart === 0 || range <= 0) return 0;
  const start = Math.floor((scrollTop / range) * maxStart + 0.5);
  return Math.min(Math.max(start, 0), maxStart);
}

/** 1-based page that holds `start`. */
export function pageFromStart(start: number, pageSize: number): number {
  return Math.floor(start / pageSize) + 1;
}

export interface WheelMove {
  /** Whether the view takes the event (no native scrolling). */
  consume: boolean;
  /** The new window start; equal to the old one when nothing moves. */
  next: number;
}

/**
 * What a wheel event over the table does to the window. Horizontal movement
 * is left to the table (it scrolls sideways), and so is movement past the
 * first or last window, so the page around can scroll.
 */
export function wheelMove(deltaY: number, start: number, total: number, pageSize: number): WheelMove {
  const stay = { consume: false, next: start };
  if (total === 0 || total <= pageSize || deltaY === 0) return stay;
  const maxStart = maxStartPosition(total, pageSize);
  if ((start <= 0 && deltaY < 0) || (start >= maxStart && deltaY > 0)) return stay;
  const next = deltaY > 0 ? Math.min(start + WHEEL_STEP, maxStart) : Math.max(start - WHEEL_STEP, 0);
  return { consume: true, next };
}
