// The management card's calls. Passwords travel only in the request body.
import { apiFetch, apiJson, ENDPOINTS } from "@/app/api";

export async function changePassword(
  baseUrl: string,
  oldPassword: string,
  newPassword: string,
): Promise<void> {
  await apiFetch(baseUrl, ENDPOINTS.changePassword, {
    body: { old_password: oldPassword, new_password: newPassword },
  });
}

/** The server's count of searchable files, as it sent it. */
export async function fetchSearchableFiles(baseUrl: string): Promise<unknown> {
  const reply = await apiJson<{ searchable_files?: unknown }>(baseUrl, ENDPOINTS.contentStatus);
  return reply?.searchable_files;
}
