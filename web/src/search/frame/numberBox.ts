// What a number box takes from the user. A value it refuses leaves the last one it took in place,
// so an emptied or mistyped box never sends or stores anything but a number the server accepts.

export interface NumberBoxRule {
  min?: number;
  max?: number;
  /** Only whole numbers (counts, distances, radii). */
  whole?: boolean;
  /** An empty box means "none" (an open bound) rather than a mistake. */
  emptyAllowed?: boolean;
}

export type NumberBoxInput = number | null | undefined;

/** The value the box takes, or `undefined` when it refuses the input. */
export function acceptNumber(input: NumberBoxInput, rule: NumberBoxRule): number | null | undefined {
  if (input === null || input === undefined || Number.isNaN(input))
    return rule.emptyAllowed ? null : undefined;
  if (rule.whole && !Number.isInteger(input)) return undefined;
  if (rule.min !== undefined && input < rule.min) return undefined;
  if (rule.max !== undefined && input > rule.max) return undefined;
  return input;
}

/** A stored whole number within the rule, else the fallback ("null", "abc" and "" included). */
export function readWholeNumber(text: string | null, rule: NumberBoxRule, fallback: number): number {
  if (text === null || !/^\s*-?\d+\s*$/.test(text)) return fallback;
  return acceptNumber(Number(text), { ...rule, whole: true, emptyAllowed: false }) ?? fallback;
}
