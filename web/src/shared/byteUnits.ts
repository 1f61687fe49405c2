/** Bytes in a megabyte as the server and the client count sizes (and the preview's size rules). */
export const BYTES_PER_MEGABYTE = 1024 * 1024;

/** Forms show megabytes; sizes travel as whole bytes. */
export function megabytesToBytes(megabytes: number): number {
  return Math.round(Number(megabytes) * BYTES_PER_MEGABYTE);
}
