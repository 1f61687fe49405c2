// Search fields carried in the page address. The host puts base64 of a UTF-8 JSON object of form
// fields (its own is {"path": folder}) into the address as the NAME of an empty query parameter;
// the view reads it once when it mounts. The parameter stays in the address, so a reload applies it again.

import { parseBase64Json } from "@/shared/base64Json";
import { BYTES_PER_MEGABYTE } from "@/shared/byteUnits";
import { readFileTime } from "@/shared/fileTime";
import type { SearchForm } from "./searchForm";
import {
  formFieldType,
  plainFieldValue,
  SEARCH_FORM_FIELD_TYPES,
  type RouteFieldType,
  type RouteFieldTypes,
} from "./routeParamsFields";

/** The JSON value a parameter name stands for, or undefined when it is not base64 of UTF-8 JSON. */
export function decodeRouteParamName(name: string): unknown {
  try {
    // Address decoding reads a raw "+" as a blank, and base64 holds no blanks: give the "+" back.
    return parseBase64Json(name.replace(/ /g, "+"));
  } catch {
    return undefined;
  }
}

class ConversionFailed extends Error {}

const NOT_TAKEN = Symbol("not taken");

/** The form's value for one address value, NOT_TAKEN when its type does not fit the field. */
function convertField(type: RouteFieldType, value: unknown): unknown {
  switch (type.kind) {
    case "fileTime": {
      if (value === null) return null;
      // Zero, false and the empty text stand for "no bound" on the wire; none of them is a date.
      if (value === 0 || value === false || value === "") return NOT_TAKEN;
      const date = readFileTime(value);
      if (!date) throw new ConversionFailed();
      return date;
    }
    case "bytes":
      if (value === null) return null;
      return typeof value === "number" && Number.isFinite(value) && value >= 0
        ? value / BYTES_PER_MEGABYTE
        : NOT_TAKEN;
    default:
      return plainFieldValue(type, value) ?? NOT_TAKEN;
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
    const type = formFieldType(key, fieldTypes);
    if (!type) continue;
    try {
      const converted = convertField(type, fieldValue);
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
