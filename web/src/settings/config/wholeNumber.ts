// The settings' number fields hold whole numbers only (ports, batch size): a fraction, an emptied
// field or anything else that is not a whole number is refused, and the field keeps the value it had.

export function keptWholeNumber(value: unknown, previous: number): number {
  return typeof value === "number" && Number.isInteger(value) ? value : previous;
}
