// The settings view loads its cards one after the other, so the server sees the calls in a fixed
// order; a step that fails has already shown its own error and must not hold up the next one. Nor
// may a step that hangs: the next one starts once the one before has ended, or after `graceMs`,
// whichever comes first, so that one load left unanswered covers its own card only.

export type OpeningStep = () => unknown;

/** How long a step waits for the one before it at most. */
export const STEP_GRACE_MS = 1000;

export async function runInOrder(
  steps: readonly OpeningStep[],
  logUnexpected: (message: string, error: unknown) => void = console.error,
  graceMs: number = STEP_GRACE_MS,
): Promise<void> {
  const all: Promise<void>[] = [];
  for (const step of steps) {
    const ended = (async () => {
      try {
        await step();
      } catch (error) {
        logUnexpected("Settings card failed to open:", error);
      }
    })();
    all.push(ended);
    let timer: ReturnType<typeof setTimeout> | undefined;
    const grace = new Promise<void>((resolve) => (timer = setTimeout(resolve, graceMs)));
    await Promise.race([ended, grace]);
    clearTimeout(timer);
  }
  await Promise.all(all);
}

/** What a card that loads on opening exposes to the view. Cards without a load expose nothing. */
export interface OpeningCard {
  open(): Promise<void>;
}
