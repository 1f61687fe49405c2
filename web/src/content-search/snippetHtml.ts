// Snippets are HTML the server builds from file contents, so anything a file holds can reach the
// page through them. Only the inline highlight survives: no other element, no attribute, no URL.

import DOMPurify from "dompurify";

const HIGHLIGHT_TAGS = ["em", "mark", "b", "strong", "i", "u", "span"];

// An instance of its own, configured once: a configuration passed with every call is read again
// each time.
const purifier = DOMPurify(window);
purifier.setConfig({
  ALLOWED_TAGS: HIGHLIGHT_TAGS,
  ALLOWED_ATTR: [],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
});

// Text without markup characters, a few character references and bare highlight tags: what a
// server's snippet usually is, and already all the cleaning leaves. Such a snippet skips the
// parse, which is what a window of 100 snippets spent most of its time on; anything else is cleaned.
const ALREADY_CLEAN = new RegExp(
  `^(?:[^<>&]|&(?:amp|lt|gt|quot|#39);|</?(?:${HIGHLIGHT_TAGS.join("|")})>)*$`,
);

export function sanitizeSnippet(html: string | undefined): string {
  if (!html) return "";
  return ALREADY_CLEAN.test(html) ? html : purifier.sanitize(html);
}
