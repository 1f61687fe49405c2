// Size, time and FILETIME formatting shared by every view.
//
// API:
//   fileTimeToDate, dateToFileTime, isFileTime       from ./fileTime, where every time is checked
//   formatSize(bytes?: number): string                "0 B", "1.50 KB", "1024.00 MB", "5120.00 GB"
//   formatDate(ft?): string                           platform default local date-time text
//   formatModifiedForClipboard(ft?): string           "2024/3/5 9:7:3" (local, no leading zeros)
//   The three formatters give the empty text for a missing value, or one they cannot read, so that
//   a cell or line of a file whose size or time the server does not know stays empty.
//   getFileExtension(nameOrPath: string): string      lower-case extension after the last "." or ""
//   formatRelativeTime(ms, language, now?): string    "Just now", "5m ago", ... or "03-05"
import { BYTES_PER_MEGABYTE } from "./byteUnits";

import { readFileTime } from "./fileTime";

export { dateToFileTime, fileTimeToDate, isFileTime } from "./fileTime";

const KB = 1024;
const MB = BYTES_PER_MEGABYTE;
const GB = 1024 * 1024 * 1024;

export function formatSize(bytes: number | undefined): string {
  if (typeof bytes !== "number" || !Number.isFinite(bytes) || bytes < 0) return "";
  // Quotients by powers of two are exact, so toFixed rounds true halves upwards.
  if (bytes < KB) return `${bytes} B`;
  if (bytes < MB) return `${(bytes / KB).toFixed(2)} KB`;
  if (bytes < GB) return `${(bytes / MB).toFixed(2)} MB`;
  return `${(bytes / GB).toFixed(2)} GB`;
}

export function formatDate(fileTime: number | string | undefined): string {
  return readFileTime(fileTime)?.toLocaleString() ?? "";
}

export function formatModifiedForClipboard(fileTime: number | string | undefined): string {
  const d = readFileTime(fileTime);
  if (!d) return "";
  const date = [d.getFullYear(), d.getMonth() + 1, d.getDate()].join("/");
  const time = [d.getHours(), d.getMinutes(), d.getSeconds()].join(":");
  return `${date} ${time}`;
}

export function getFileExtension(nameOrPath: string): string {
  const base = nameOrPath.slice(nameOrPath.lastIndexOf("/") + 1);
  const dot = base.lastIndexOf(".");
  if (dot < 0 || dot === base.length - 1) return "";
  return base.slice(dot + 1).toLowerCase();
}

const MINUTE_MS = 60000;
const HOUR_MS = 3600000;
const DAY_MS = 86400000;

const RELATIVE_TEXTS = {
  en: { now: "Just now", minutes: "m ago", hours: "h ago", days: "d ago" },
  zh: { now: "刚刚", minutes: "分钟前", hours: "小时前", days: "天前" },
};

/** Age of `timeMs` in the application's language ("zh" or anything else for English). */
export function formatRelativeTime(timeMs: number, language: string, now: number = Date.now()): string {
  const texts = language === "zh" ? RELATIVE_TEXTS.zh : RELATIVE_TEXTS.en;
  const age = now - timeMs;
  const minutes = Math.floor(age / MINUTE_MS);
  const hours = Math.floor(age / HOUR_MS);
  const days = Math.floor(age / DAY_MS);
  if (minutes < 1) return texts.now;
  if (minutes < 60) return `${minutes}${texts.minutes}`;
  if (hours < 24) return `${hours}${texts.hours}`;
  if (days < 7) return `${days}${texts.days}`;
  const d = new Date(timeMs);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}
