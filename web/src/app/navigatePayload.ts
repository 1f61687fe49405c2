// Reads a "navigate" payload: a route path, optionally followed by "?" and the base64 of a JSON object
// whose members become the route query.
import type { LocationQueryRaw } from "vue-router";
import { parseBase64Json } from "@/shared/base64Json";

export interface NavigateTarget {
  path: string;
  query: LocationQueryRaw;
  /** Why the parameter part was dropped, when it did not decode or parse. */
  error?: unknown;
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
    const value: unknown = parseBase64Json(encoded);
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
