// Which search-form fields a page address may set, and the type each value must have to be taken.
// A value of another type is not copied: the address is outside input, and a wrong type would
// otherwise travel on to the server with the next search.

import { booleanField, choiceField, textField, textListField } from "@/shared/stored/storedFields";
import { EXT_CATEGORY_ORDER } from "./extCategories";
import {
  CONTENT_PLUGIN_OPTIONS,
  KIND_OPTIONS,
  MODE_OPTIONS,
  SEARCH_BY_OPTIONS,
  SORT_BY_OPTIONS,
  WILDCARD_OPTION_NAMES,
  type SearchForm,
} from "./searchForm";

export type RouteFieldType =
  | { kind: "text" }
  | { kind: "boolean" }
  /** One of the listed values. */
  | { kind: "choice"; values: readonly (string | number)[] }
  /** A list whose every item is one of the listed values. */
  | { kind: "choiceList"; values: readonly string[] }
  /** Sent as a Windows FILETIME, held by the form as a local date. */
  | { kind: "fileTime" }
  /** Sent in bytes, held by the form in megabytes. */
  | { kind: "bytes" };

export type RouteFieldTypes = Partial<Record<keyof SearchForm, RouteFieldType>>;

const values = (options: readonly { value: string | number }[]) => options.map((o) => o.value);

const TEXT: RouteFieldType = { kind: "text" };
const BOOLEAN: RouteFieldType = { kind: "boolean" };
const MODE: RouteFieldType = { kind: "choice", values: values(MODE_OPTIONS) };

export const SEARCH_FORM_FIELD_TYPES: RouteFieldTypes = {
  search_content: TEXT,
  mode: MODE,
  case_sensitive: BOOLEAN,
  search_by: { kind: "choice", values: values(SEARCH_BY_OPTIONS) },
  sort_by: { kind: "choice", values: values(SORT_BY_OPTIONS) },
  sort_asc: BOOLEAN,
  content_plugin: { kind: "choiceList", values: CONTENT_PLUGIN_OPTIONS.map((o) => o.value) },
  kind: { kind: "choice", values: values(KIND_OPTIONS) },
  extCategory: { kind: "choice", values: ["", ...EXT_CATEGORY_ORDER, "custom"] },
  customExts: TEXT,
  modified_left: { kind: "fileTime" },
  modified_right: { kind: "fileTime" },
  size_left: { kind: "bytes" },
  size_right: { kind: "bytes" },
  load_icons: BOOLEAN,
  path: TEXT,
  path_mode: MODE,
  wildcard_options: { kind: "choiceList", values: WILDCARD_OPTION_NAMES },
};

/** The value of a text, boolean or choice field when its type fits (lists as copies); undefined
 * otherwise, and for the two kinds whose units differ between the address and the form. */
export function plainFieldValue(type: RouteFieldType, value: unknown): unknown {
  switch (type.kind) {
    case "text":
      return textField(value);
    case "boolean":
      return booleanField(value);
    case "choice":
      return choiceField(value, type.values);
    case "choiceList":
      return textListField(value, type.values);
    default:
      return undefined;
  }
}

/** The field type of a form key; none for a key that names no field (`constructor` included). */
export function formFieldType(key: string, fieldTypes: RouteFieldTypes = SEARCH_FORM_FIELD_TYPES) {
  return Object.hasOwn(fieldTypes, key) ? fieldTypes[key as keyof SearchForm] : undefined;
}
