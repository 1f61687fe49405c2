// An options panel as data: rows of two half-row fields, each named by its catalogue key, bound to
// a form field (or a value of the view's own), drawn as its kind says and shown while its rule
// holds. A field that is the panel's own is drawn by the panel's slot of that name.
import type { Ref } from "vue";
import type { NumberBoxRule } from "./numberBox";

/** A choice's value and the catalogue key of its name, or the name itself where it is no catalogue text. */
export interface Choice<T extends string | number = string | number> {
  readonly value: T;
  readonly label: string;
  readonly named?: boolean;
}

interface FieldBase<F> {
  /** Catalogue key of the label, which also names the control for assistive technology. */
  label: string;
  testId: string;
  /** Shown only while this holds; always when absent. */
  shown?: (form: F) => boolean;
}

/** Where a control's value lives: a form field, or a value the view keeps beside its form. */
type Bound<F, T> = { key: keyof F & string; model?: never } | { model: Ref<T>; key?: never };

export type SwitchOption<F> = FieldBase<F> &
  Bound<F, boolean> & {
    kind: "switch";
    /** Catalogue keys of the texts beside the switch, on and off. */
    texts?: readonly [string, string];
    store: (value: boolean) => void;
  };

export type NumberOption<F> = FieldBase<F> &
  Bound<F, number | null> & {
    kind: "number";
    rule: NumberBoxRule;
    store: (value: number | null) => void;
  };

export type ChoiceOption<F> = FieldBase<F> &
  Bound<F, string | number> & {
    kind: "choice";
    placeholder: string;
    choices: readonly Choice[] | ((form: F) => readonly Choice[]);
    /** Runs with the chosen value once the form holds it (a method: a saver of a narrower text fits). */
    store?(value: string | number): void;
  };

export type CheckboxesOption<F> = FieldBase<F> &
  Bound<F, string[]> & {
    kind: "checkboxes";
    choices: readonly Choice[];
    store: (value: string[]) => void;
  };

export type DateOption<F> = FieldBase<F> &
  Bound<F, Date | null> & {
    kind: "date";
    store: (value: Date | null) => void;
  };

export type TextOption<F> = FieldBase<F> &
  Bound<F, string> & {
    kind: "text";
    placeholder: string;
    store: (value: string) => void;
  };

export type OwnOption<F> = FieldBase<F> & { kind: "own"; slot: string };

export type OptionField<F> =
  | SwitchOption<F>
  | NumberOption<F>
  | ChoiceOption<F>
  | CheckboxesOption<F>
  | DateOption<F>
  | TextOption<F>
  | OwnOption<F>;

export type BoundOption<F> = Exclude<OptionField<F>, OwnOption<F>>;

/** One row of the panel: a left and, where there is one, a right field. */
export type OptionRow<F> = readonly OptionField<F>[];

/**
 * The first row of both search panels: the query goes as typed, and the rows show icons. The
 * expression setting is the view's own value; the icons are a form field.
 */
export function expressionIconsRow<F extends { load_icons: boolean }>(
  namespace: string,
  advancedExpression: Ref<boolean>,
  store: { expression: (enabled: boolean) => void; icons: (enabled: boolean) => void },
): OptionRow<F> {
  return [
    {
      kind: "switch",
      label: `${namespace}.advancedExpression`,
      model: advancedExpression,
      testId: "advanced-expression",
      store: store.expression,
    },
    {
      kind: "switch",
      label: "search.loadIcons",
      key: "load_icons",
      texts: ["search.yes", "search.no"],
      testId: "load-icons",
      store: store.icons,
    },
  ];
}
