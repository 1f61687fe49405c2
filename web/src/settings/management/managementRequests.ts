// The management card's calls. Passwords travel only in the request body.
import { apiFetch, apiRead, ENDPOINTS } from "@/app/api";
import { countField, fieldsOf } from "@/app/intake/fields";

export async function changePassword(
  baseUrl: string,
  oldPassword: string,
  newPassword: string,
): Promise<void> {
  await apiFetch(baseUrl, ENDPOINTS.changePassword, {
    body: { old_password: oldPassword, new_password: newPassword },
  });
}

/** The server's count of searchable files; a reply without one fails like a refused call. */
export function fetchSearchableFiles(baseUrl: string): Promise<number> {
  return apiRead(
    baseUrl,
    ENDPOINTS.contentStatus,
    (reply) => countField(fieldsOf(reply)?.searchable_files) ?? null,
  );
}
