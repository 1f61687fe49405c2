// How `App` reacts to the host's events: the three that a global hot key sends, and the one that
// tells of a download that saved no file.
import { ElMessage } from "element-plus";
import type { LocationQueryRaw, Router } from "vue-router";
import { i18n } from "@/locales";
import { listen } from "./bridge";
import { parseNavigatePayload } from "./navigatePayload";

export const FOCUS_DELAY_MS = 100;
export const TEXT_SELECT_DELAY_MS = 200;

/** The search box of whichever view is shown. */
export const SEARCH_BOX_SELECTOR =
  'input[autofocus], .search-input input, input[aria-label="Search Content"]';

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export function focusSearchBox(doc: Document = document): void {
  doc.querySelector<HTMLElement>(SEARCH_BOX_SELECTOR)?.focus();
}

/** Alt+"/" as the views' focus shortcut expects it by default. */
export function dispatchFocusShortcut(doc: Document = document): void {
  doc.dispatchEvent(
    new KeyboardEvent("keydown", {
      key: "/",
      code: "Slash",
      altKey: true,
      ctrlKey: false,
      shiftKey: false,
      metaKey: false,
      bubbles: true,
      cancelable: true,
    }),
  );
}

export function onTriggerTextSelect(): void {
  setTimeout(() => dispatchFocusShortcut(), TEXT_SELECT_DELAY_MS);
}

/** Goes to the payload's route unless it is already shown, then focuses the search box. */
export async function onNavigate(router: Router, payload: unknown): Promise<void> {
  if (typeof payload !== "string" || payload === "") return;
  const target = parseNavigatePayload(payload);
  if (target.path === router.currentRoute.value.path) return;
  try {
    await router.push({ path: target.path, query: target.query });
  } catch (error) {
    console.error("Navigation failed:", error);
    return;
  }
  await wait(FOCUS_DELAY_MS);
  focusSearchBox();
}

/** The page's address for `route` with `params` as the name of one empty search parameter; null when
 * the route would lead off the page's own origin. */
export function addressWithParams(origin: string, route: string, params: string): URL | null {
  let url: URL;
  try {
    url = new URL(route, origin);
  } catch {
    return null;
  }
  if (url.origin !== origin) return null;
  // URLSearchParams percent-encodes the name, so base64's "+", "/" and "=" arrive unchanged.
  url.searchParams.append(params, "");
  return url;
}

function queryOf(url: URL): LocationQueryRaw {
  const query: Record<string, string | string[]> = {};
  for (const [name, value] of url.searchParams) {
    const previous = query[name];
    query[name] =
      previous === undefined ? value : [...(Array.isArray(previous) ? previous : [previous]), value];
  }
  return query;
}

export interface PageControl {
  origin: string;
  replaceAddress(url: string): void;
  reload(): void;
}

const windowControl: PageControl = {
  get origin() {
    return window.location.origin;
  },
  replaceAddress: (url) => window.history.replaceState(window.history.state, "", url),
  reload: () => window.location.reload(),
};

/** Puts the search parameters into the address, then reloads when the route is already shown and
 * navigates there otherwise; the view reads the parameter from the address when it mounts. */
export async function onNavigateWithParams(
  router: Router,
  payload: unknown,
  page: PageControl = windowControl,
): Promise<void> {
  const { route, params } = (payload ?? {}) as { route?: unknown; params?: unknown };
  if (typeof route !== "string" || typeof params !== "string" || route === "" || params === "") return;
  const url = addressWithParams(page.origin, route, params);
  if (!url) {
    console.warn("Ignored a route outside the page's origin:", route);
    return;
  }
  page.replaceAddress(url.href);
  if (url.pathname === router.currentRoute.value.path) {
    page.reload();
    return;
  }
  try {
    await router.push({ path: url.pathname, query: queryOf(url), hash: url.hash });
  } catch (error) {
    console.error("Navigation failed:", error);
    return;
  }
  await wait(FOCUS_DELAY_MS);
  focusSearchBox();
}

/** A download that saved no file, named as the download folder would have held it. */
export function onDownloadFailed(payload: unknown): void {
  const name = (payload as { name?: unknown } | null)?.name;
  ElMessage.error(i18n.global.t("app.downloadFailed", { name: typeof name === "string" ? name : "" }));
}

/** Registers the listeners one after the other; a failure is logged and ends the series. */
export async function registerHostEventListeners(router: Router): Promise<(() => Promise<void>)[]> {
  const handles: (() => Promise<void>)[] = [];
  const listeners: [string, (payload: unknown) => void][] = [
    ["trigger-text-select", () => onTriggerTextSelect()],
    ["navigate", (payload) => void onNavigate(router, payload)],
    ["navigate-with-params", (payload) => void onNavigateWithParams(router, payload)],
    ["download-failed", onDownloadFailed],
  ];
  try {
    for (const [event, handler] of listeners) {
      handles.push(await listen<unknown>(event, (e) => handler(e.payload)));
    }
  } catch (error) {
    console.error("Failed to register host event listeners:", error);
  }
  return handles;
}
