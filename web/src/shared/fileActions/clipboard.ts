// Copy or cut one file on the clipboard of the signed-in server's machine.
//
// API: performClipboardOperation(path, "copy" | "cut", baseUrl) -> Promise<void>
//   Shows its own toast ("Copied: <path>" / "Failed to cut: <reason>") and never rejects.

import { ElMessage } from "element-plus";
import { apiUrl, ENDPOINTS, requestInit, serverFetch } from "@/app/api";
import { i18n } from "@/locales";

export type ClipboardOperation = "copy" | "cut";

const OPERATION_CODES: Record<ClipboardOperation, number> = { copy: 1, cut: 2 };

/** The server's own `message`, else the reason phrase; the body of a failed reply may be anything. */
async function failureText(response: Response): Promise<string> {
  try {
    const body: unknown = await response.json();
    const message = (body as { message?: unknown } | null)?.message;
    if (typeof message === "string" && message !== "") return message;
  } catch {
    // Not JSON: fall back to the status line.
  }
  return `Clipboard operation failed: ${response.statusText}`;
}

export async function performClipboardOperation(
  path: string | null | undefined,
  operation: ClipboardOperation,
  baseUrl: string,
): Promise<void> {
  if (!path) {
    ElMessage.error("File path is missing.");
    return;
  }
  try {
    const endpoint = ENDPOINTS.clipboard;
    const response = await serverFetch(
      apiUrl(baseUrl, endpoint.path),
      requestInit(endpoint, { body: { files: [path], operation: OPERATION_CODES[operation] } }),
    );
    if (!response.ok) {
      ElMessage.error(`Failed to ${operation}: ${await failureText(response)}`);
      return;
    }
    const done = i18n.global.t(operation === "copy" ? "search.clipboardCopied" : "search.clipboardCut");
    ElMessage.success(`${done}: ${path}`);
  } catch (error) {
    ElMessage.error(`Failed to ${operation}: ${(error as Error)?.message ?? String(error)}`);
  }
}
