// Snippets are HTML the server builds from file contents, so anything a file holds can reach the
// page through them. Only the inline highlight survives: no other element, no attribute, no URL.

import DOMPurify from "dompurify";

const purifier = DOMPurify(window);

const SNIPPET_CONFIG = {
  ALLOWED_TAGS: ["em", "mark", "b", "strong", "i", "u", "span"],
  ALLOWED_ATTR: [],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
};

export function sanitizeSnippet(html: string | undefined): string {
  return html ? purifier.sanitize(html, SNIPPET_CONFIG) : "";
}
