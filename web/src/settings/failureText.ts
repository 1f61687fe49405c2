// Which text a failed settings call shows: the call's own catalogue text for a refused status (a
// redirect included) or a call that got no reply in time, the error's own text when the server was not reached or its reply was not the expected JSON.
import { ApiError, isTimeoutError } from "@/app/api";

export function failureText(error: unknown, statusFailureText: string): string {
  if (error instanceof ApiError && error.status !== undefined) return statusFailureText;
  // No reply within the bound: the server was reached, or may be, but did not answer.
  if (isTimeoutError(error)) return statusFailureText;
  return error instanceof Error ? error.message : String(error);
}
