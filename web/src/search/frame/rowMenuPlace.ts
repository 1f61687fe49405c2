// Where a row menu stands and what it lists: what every menu built on the shared row menu passes on
// unchanged, while its look, highlight and labels are its own.

export interface RowMenuPlace<Entry> {
  visible: boolean;
  /** A viewport position. */
  position: { x: number; y: number };
  entries: Entry[];
}

export function rowMenuPlace<Entry>(props: RowMenuPlace<Entry>): RowMenuPlace<Entry> {
  return { visible: props.visible, position: props.position, entries: props.entries };
}
