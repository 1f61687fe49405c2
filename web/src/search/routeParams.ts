// Search fields carried in the page address. The host puts base64 of a UTF-8 JSON object of form
// fields (its own is {"path": folder}) into the address as the NAME of an empty query parameter;
// the view reads it once when it mounts. The parameter stays in the address, so a reload applies it again.

import { fileTimeToDate } from "@/shared/format";
import type { SearchForm } from "./searchForm";
import { SEARCH_FORM_FIELD_TYPES, type RouteFieldType, type RouteFieldTypes } from "./routeParamsFields";

const BASE64_TEXT = /^[A-Za-z0-9+/]*$/;
const BYTES_PER_MEGABYTE = 1048576;

/** Standard base64, white space ignored and padding optional; null when the text is not base64. */
function decodeBase64(text: string): Uint8Array | null {
  // Address decoding reads a raw "+" as a blank, and base64 holds no blanks: give the "+" back.
  const compact = text
    .replace(/ /g, "+")
    .replace(/\s+/g, "")
    .replace(/={1,2}$/, "");
  if (!BASE64_TEXT.test(compact) || compact.length % 4 === 1) return null;
  const binary = atob(compact.padEnd(Math.ceil(compact.length / 4) * 4, "="));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

/** The JSON value a parameter name stands for, or undefined when it is not base64 of UTF-8 JSON. */
export function decodeRouteParamName(name: string): unknown {
  const bytes = decodeBase64(name);
  if (!bytes) return undefined;
  try {
    return JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes));
  } catch {
    return undefined;
  }
}

class ConversionFailed extends Error {}

const NOT_TAKEN = Symbol("not taken");

function isFileTime(value: unknown): value is number | string {
  return (
    (typeof value === "number" && Number.isInteger(value)) ||
    (typeof value === "string" && /^\d+$/.test(value))
  );
}

/** The form's value for one address value, NOT_TAKEN when its type does not fit the field. */
function convertField(type: RouteFieldType, value: unknown): unknown {
  switch (type.kind) {
    case "text":
      return typeof value === "string" ? value : NOT_TAKEN;
    case "boolean":
      return typeof value === "boolean" ? value : NOT_TAKEN;
    case "choice":
      return type.values.includes(value as string | number) ? value : NOT_TAKEN;
    case "choiceList":
      return Array.isArray(value) && value.every((v) => type.values.includes(v)) ? [...value] : NOT_TAKEN;
    case "fileTime": {
      if (value === null) return null;
      // Zero, false and the empty text stand for "no bound" on the wire; none of them is a date.
      if (value === 0 || value === false || value === "") return NOT_TAKEN;
      if (!isFileTime(value)) throw new ConversionFailed();
      const date = fileTimeToDate(value);
      if (Number.isNaN(date.getTime())) throw new ConversionFailed();
      return date;
    }
    case "bytes":
      if (value === null) return null;
      return typeof value === "number" && Number.isFinite(value) && value >= 0
        ? value / BYTES_PER_MEGABYTE
        : NOT_TAKEN;
  }
}

/**
 * Copies the known fields of one decoded value into `into`, in the value's key order.
 * A FILETIME that cannot be converted ends this value; the fields copied before it stay.
 * Returns false when that happened, so the caller looks at the next parameter.
 */
function copyFields(value: unknown, fieldTypes: RouteFieldTypes, into: Partial<SearchForm>): boolean {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return true;
  const target = into as Record<string, unknown>;
  for (const [key, fieldValue] of Object.entries(value)) {
    if (!Object.hasOwn(fieldTypes, key)) continue;
    try {
      const converted = convertField(fieldTypes[key as keyof SearchForm]!, fieldValue);
      if (converted !== NOT_TAKEN) target[key] = converted;
    } catch (error) {
      if (error instanceof ConversionFailed) return false;
      throw error;
    }
  }
  return true;
}

/**
 * The form fields that the address's query parameters carry, from the first parameter whose
 * name decodes to a JSON value other than null. Parameter values are ignored.
 * `search` is the address's query text, e.g. `window.location.search`.
 */
export function readRouteParams(
  search: string,
  fieldTypes: RouteFieldTypes = SEARCH_FORM_FIELD_TYPES,
): Partial<SearchForm> {
  const fields: Partial<SearchForm> = {};
  for (const name of new URLSearchParams(search).keys()) {
    const value = decodeRouteParamName(name);
    if (value === undefined || value === null) continue;
    if (copyFields(value, fieldTypes, fields)) break;
  }
  return fields;
}
