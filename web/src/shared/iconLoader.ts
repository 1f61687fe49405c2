// Row icons from the servers' shells (/api/icons_vec), turned into blob URLs that image elements show.
//
// API:
//   useRowIcons({ afterPaint? }) -> { loadWindow(rows, baseUrl, { signal?, size? }) -> Promise<IconUrlMap | null>, clear() }
//       What a view uses: one shown window of icons per view. Call loadWindow after the window's rows
//       are shown (rows never wait for icons): its requests start once those rows have painted. It
//       cancels the previous window's requests at once and releases its URLs after that paint; it answers
//       null (releasing its own) when a newer window was loaded meanwhile. Released on unmount.
//   fetchIconUrlMap(rows, baseUrl, size = 32, { signal?, timeoutMs? }) -> Promise<IconUrlMap>
//   loadRowIcons(rows, enabled, baseUrl, size = 32, options?) -> Promise<IconUrlMap | null>
//       sets `icon` on every row (null without an icon, or when `enabled` is false: no request then)
//   revokeIconUrls()                releases every icon URL of the page
//   IconUrlMap.get(row) -> url | null    keyed by the row's server and path; .size; .release()
//
// One request per server of a window, with the run's signal and a time-out, so a slow or hanging
// server costs only its own rows' icons. Only raster images become blob URLs. Icon requests of the
// whole page queue behind each other (ICON_REQUESTS_IN_FLIGHT at a time): searches keep free
// connections to the server whatever number of windows wait for icons.

import { getCurrentInstance, onBeforeUnmount } from "vue";
import { apiUrl, ENDPOINTS, requestInit, serverFetch, timeoutSignal } from "@/app/api";
import { fieldsOf, textField } from "@/app/intake/fields";
import { createRequestQueue } from "./requestQueue";

export const ICON_SIZE = 32;
export const ICON_TIMEOUT_MS = 10000;
/** Browsers open six connections per server; one search and two icon requests leave room. */
export const ICON_REQUESTS_IN_FLIGHT = 2;

const iconRequests = createRequestQueue(ICON_REQUESTS_IN_FLIGHT);

/** Image subtypes that are plain pixels; anything else (SVG above all) could carry script or links. */
const RASTER_FORMATS = new Set([
  "png",
  "jpeg",
  "jpg",
  "gif",
  "bmp",
  "webp",
  "avif",
  "x-icon",
  "vnd.microsoft.icon",
]);

export interface IconRow {
  full_path: string;
  server_name: string;
}

const iconKey = (server: string, path: string) => `${server}\u0000${path}`;

/** Every map whose URLs are still alive: the page-wide icon cache. */
const liveMaps = new Set<IconUrlMap>();

export class IconUrlMap {
  private readonly urls = new Map<string, string>();

  get size(): number {
    return this.urls.size;
  }

  get(row: IconRow): string | null {
    return this.urls.get(iconKey(row.server_name, row.full_path)) ?? null;
  }

  /** @internal Adopts one server's icons. */
  add(server: string, icons: Map<string, string>): void {
    for (const [path, url] of icons) {
      const key = iconKey(server, path);
      const previous = this.urls.get(key);
      if (previous) URL.revokeObjectURL(previous);
      this.urls.set(key, url);
    }
  }

  release(): void {
    for (const url of this.urls.values()) {
      try {
        URL.revokeObjectURL(url);
      } catch {
        // Releasing is best effort; a URL that cannot be revoked is gone with the page.
      }
    }
    this.urls.clear();
    liveMaps.delete(this);
  }
}

function base64ToBlob(data: string, type: string): Blob {
  const binary = atob(data);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return new Blob([bytes], { type });
}

export interface IconFetchOptions {
  signal?: AbortSignal;
  timeoutMs?: number;
}

/** The icons of one server's rows: path -> blob URL; empty on any failure (which is logged). */
export async function fetchServerIcons(
  rows: readonly IconRow[],
  baseUrl: string,
  size: number = ICON_SIZE,
  options: IconFetchOptions = {},
): Promise<Map<string, string>> {
  const icons = new Map<string, string>();
  if (rows.length === 0) return icons;
  const paths = [...new Set(rows.map((row) => row.full_path))];
  const server = rows[0].server_name;
  // The time-out counts from the request's start, not from its wait in the queue.
  const request = async (): Promise<unknown> => {
    const timer = timeoutSignal(options.timeoutMs ?? ICON_TIMEOUT_MS, options.signal);
    try {
      const endpoint = ENDPOINTS.iconsVec;
      const init = requestInit(endpoint, { body: { paths, size }, proxy: server, signal: timer.signal });
      const response = await serverFetch(apiUrl(baseUrl, endpoint.path), init);
      if (!response.ok) throw new Error(`Failed to fetch batch icons: ${response.status}`);
      return (await response.json()) as unknown;
    } finally {
      timer.dispose();
    }
  };
  try {
    const reply = await iconRequests.run(request, options.signal);
    const list = fieldsOf(reply)?.icons;
    if (!Array.isArray(list)) return icons;
    // One entry per path asked for: entries past them are never looked at, and an entry whose fields
    // have other types than the wire's is no icon, without costing the entries after it theirs.
    for (let i = 0; i < Math.min(list.length, paths.length); i++) {
      const element = fieldsOf(list[i]);
      if (element?.status !== "success") continue;
      const format = (textField(element.format) ?? "png").toLowerCase();
      const data = textField(element.data);
      if (!RASTER_FORMATS.has(format) || data === undefined) continue;
      try {
        icons.set(paths[i], URL.createObjectURL(base64ToBlob(data, `image/${format}`)));
      } catch (error) {
        console.error("Failed to convert base64 to blob:", error);
      }
    }
  } catch (error) {
    // A newer window or an unmount cancelled the request: nothing went wrong.
    if (!options.signal?.aborted) console.error("Error fetching batch icons:", error);
  }
  return icons;
}

export async function fetchIconUrlMap(
  rows: readonly IconRow[],
  baseUrl: string,
  size: number = ICON_SIZE,
  options: IconFetchOptions = {},
): Promise<IconUrlMap> {
  const map = new IconUrlMap();
  if (rows.length === 0) return map;
  const byServer = new Map<string, IconRow[]>();
  for (const row of rows) {
    // A row without a path has no icon to ask for.
    if (!row.full_path) continue;
    const group = byServer.get(row.server_name) ?? [];
    group.push(row);
    byServer.set(row.server_name, group);
  }
  const results = await Promise.all(
    [...byServer].map(
      async ([server, group]) => [server, await fetchServerIcons(group, baseUrl, size, options)] as const,
    ),
  );
  for (const [server, icons] of results) map.add(server, icons);
  liveMaps.add(map);
  return map;
}

export async function loadRowIcons(
  rows: Array<IconRow & { icon?: string | null }>,
  enabled: boolean,
  baseUrl: string,
  size: number = ICON_SIZE,
  options: IconFetchOptions = {},
): Promise<IconUrlMap | null> {
  if (!enabled || rows.length === 0) {
    for (const row of rows) row.icon = null;
    return null;
  }
  const map = await fetchIconUrlMap(rows, baseUrl, size, options);
  for (const row of rows) row.icon = map.get(row);
  return map;
}

export function revokeIconUrls(): void {
  for (const map of [...liveMaps]) map.release();
}

/** Resolves once the frame showing the current document has been painted. */
export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

export interface RowIconsOptions {
  /** What icon requests wait for, so that the rows they belong to paint first. */
  afterPaint?: () => Promise<void>;
}

export function useRowIcons(options: RowIconsOptions = {}) {
  const afterPaint = options.afterPaint ?? afterNextPaint;
  let shown: IconUrlMap | null = null;
  let loading: AbortController | null = null;
  let generation = 0;

  /** Ends the shown window's loading and hands back its icons, still alive. */
  function detach(): IconUrlMap | null {
    generation++;
    loading?.abort();
    loading = null;
    const previous = shown;
    shown = null;
    return previous;
  }

  function clear(): void {
    detach()?.release();
  }

  async function loadWindow(
    rows: readonly IconRow[],
    baseUrl: string,
    options: IconFetchOptions & { size?: number } = {},
  ): Promise<IconUrlMap | null> {
    const previous = detach();
    const mine = generation;
    const controller = new AbortController();
    loading = controller;
    const outer = options.signal;
    if (outer?.aborted) controller.abort(outer.reason);
    else outer?.addEventListener("abort", () => controller.abort(outer.reason), { once: true });
    await afterPaint();
    // Releasing a window's icons costs the engine work per URL: it waits until the rows that
    // replace them have painted.
    previous?.release();
    if (mine !== generation || controller.signal.aborted) return null;
    const map = await fetchIconUrlMap(rows, baseUrl, options.size ?? ICON_SIZE, {
      ...options,
      signal: controller.signal,
    });
    if (mine !== generation) {
      map.release();
      return null;
    }
    loading = null;
    shown = map;
    return map;
  }

  if (getCurrentInstance()) onBeforeUnmount(clear);
  return { loadWindow, clear };
}
