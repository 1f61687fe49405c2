/**
 * Lets go of what a media element holds (its decoder, its buffered data, its connection) at once. A
 * paused element taken out of the page keeps all of it until the engine collects the element, which
 * in WebKitGTK can be long after the preview has closed, and a session of previews piles it up.
 * The source elements are taken out as well: a source left without its address would report an
 * error when the element is loaded again with nothing.
 */
export function emptyMedia(media: HTMLMediaElement): void {
  media.pause();
  for (const source of media.querySelectorAll("source")) source.remove();
  media.removeAttribute("src");
  media.load();
}
