// Reads a "navigate" payload: a route path, optionally followed by "?" and the base64 of a JSON object
// whose members become the route query.
import type { LocationQueryRaw } from "vue-router";

export interface NavigateTarget {
  path: string;
  query: LocationQueryRaw;
  /** Why the parameter part was dropped, when it did not decode or parse. */
  error?: unknown;
}

/** Standard base64 (white space ignored) of UTF-8 text; throws on anything else. */
export function decodeBase64Utf8(text: string): string {
  const binary = atob(text.replace(/\s+/g, ""));
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
}

function queryValue(value: unknown): string | null {
  if (value === null) return null;
  return typeof value === "object" ? JSON.stringify(value) : String(value);
}

export function parseNavigatePayload(payload: string): NavigateTarget {
  const mark = payload.indexOf("?");
  if (mark < 0) return { path: payload, query: {} };
  const path = payload.slice(0, mark);
  const encoded = payload.slice(mark + 1).split("?")[0];
  try {
    const value: unknown = JSON.parse(decodeBase64Utf8(encoded));
    if (typeof value !== "object" || value === null || Array.isArray(value)) {
      throw new Error("route parameters are not a JSON object");
    }
    const query: LocationQueryRaw = {};
    for (const [name, member] of Object.entries(value)) query[name] = queryValue(member);
    return { path, query };
  } catch (error) {
    return { path, query: {}, error };
  }
}
