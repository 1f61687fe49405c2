// The settings view loads its cards one after the other, so the server sees the calls in a fixed
// order; a step that fails has already shown its own error and must not hold up the next one.

export type OpeningStep = () => unknown;

export async function runInOrder(
  steps: readonly OpeningStep[],
  logUnexpected: (message: string, error: unknown) => void = console.error,
): Promise<void> {
  for (const step of steps) {
    try {
      await step();
    } catch (error) {
      logUnexpected("Settings card failed to open:", error);
    }
  }
}

/** What a card that loads on opening exposes to the view. Cards without a load expose nothing. */
export interface OpeningCard {
  open(): Promise<void>;
}
