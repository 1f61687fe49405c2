import { serverFetch } from "@/app/api";

/** A picture fetched whole, or found larger than its bound (and then not read further). */
export type FetchedPicture = { tooLarge: true } | { tooLarge: false; objectUrl: string };

/**
 * Fetches a picture whose size its row did not give: the reply's length decides, before the body
 * is read, and a body without a length is read no further than the bound. The picture that fits is
 * handed over as an object URL of its bytes, so that it is fetched once; the caller revokes it.
 */
export async function fetchPicture(
  url: string,
  {
    headers,
    maxBytes,
    signal,
    svg,
  }: { headers: Record<string, string>; maxBytes: number; signal: AbortSignal; svg: boolean },
): Promise<FetchedPicture> {
  const response = await serverFetch(url, { headers, signal });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  const declared = Number(response.headers.get("content-length") ?? NaN);
  if (declared > maxBytes) {
    await response.body?.cancel();
    return { tooLarge: true };
  }
  const parts: Uint8Array<ArrayBuffer>[] = [];
  let length = 0;
  const reader = (response.body ?? new Blob([]).stream()).getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    length += value.length;
    if (length > maxBytes) {
      await reader.cancel();
      return { tooLarge: true };
    }
    parts.push(value);
  }
  // An SVG shows in an image element only under its own type; raster types are told by their bytes.
  const type = svg ? "image/svg+xml" : (response.headers.get("content-type") ?? "");
  return { tooLarge: false, objectUrl: URL.createObjectURL(new Blob(parts, { type })) };
}
