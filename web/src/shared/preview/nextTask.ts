/**
 * Resolves in a task of its own, after the page has had its turn at input and drawing. A message
 * is used rather than a zero time-out, which browsers stretch to 4 ms once nested.
 */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/** Time the page's own work may take in one task before it lets input and drawing in. */
export const TASK_BUDGET_MS = 8;

/**
 * A pause point for a loop of many small steps: it ends the task once the budget is spent, else
 * goes on at once. Awaiting data already at hand (a body's parts already received) never ends a
 * task by itself, so such a loop would otherwise run to its end in one.
 */
export function taskBudget(budgetMs = TASK_BUDGET_MS): () => Promise<void> {
  let since = performance.now();
  return async () => {
    if (performance.now() - since < budgetMs) return;
    await nextTask();
    since = performance.now();
  };
}
