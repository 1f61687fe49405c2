// Which text a failed settings call shows: the call's own catalogue text for a refused status, the
// error's own text when the server was not reached or its reply was not the expected JSON.
import { ApiError } from "@/app/api";

export function failureText(error: unknown, statusFailureText: string): string {
  if (error instanceof ApiError && error.status !== undefined) return statusFailureText;
  return error instanceof Error ? error.message : String(error);
}
