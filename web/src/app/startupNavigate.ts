// The start-up listener for the host event "navigate": in place before `App` registers its own, and
// never removed.
import { isNavigationFailure, NavigationFailureType, type Router } from "vue-router";
import { listen } from "./bridge";
import { parseNavigatePayload } from "./navigatePayload";

export async function navigateToPayload(router: Router, payload: string): Promise<void> {
  const target = parseNavigatePayload(payload);
  if (target.error !== undefined) console.warn("Failed to parse route parameters:", target.error);
  if (!target.path) return;
  try {
    const failure = await router.push({ path: target.path, query: target.query });
    // Being there already, or overtaken by a newer navigation (`App` follows the same event), is fine.
    const benign = NavigationFailureType.duplicated | NavigationFailureType.cancelled;
    if (isNavigationFailure(failure) && !isNavigationFailure(failure, benign)) {
      console.error("Navigation failed:", failure);
    }
  } catch (error) {
    console.error("Navigation failed:", error);
  }
}

export async function listenForStartupNavigate(router: Router): Promise<void> {
  try {
    await listen<unknown>("navigate", (event) => void navigateToPayload(router, String(event.payload ?? "")));
  } catch (error) {
    console.error("Failed to setup hotkey navigation:", error);
  }
}
