// Cleaning of the server's agreement HTML. A private DOMPurify instance, so the link hook below
// never touches other views' sanitising.

import DOMPurify from "dompurify";

const purifier = DOMPurify(window);

// Styles could restyle or cover the application, and forms could post the reader's input anywhere.
const FORBID_TAGS = [
  "style",
  "form",
  "input",
  "button",
  "select",
  "option",
  "optgroup",
  "textarea",
  "fieldset",
  "legend",
  "datalist",
  "output",
  "meter",
  "progress",
];
const FORBID_ATTR = ["style", "formaction", "form"];

// Links open in a window of their own so the agreement can never navigate the application away.
purifier.addHook("afterSanitizeAttributes", (node) => {
  if (node instanceof Element && node.hasAttribute("href")) {
    node.setAttribute("target", "_blank");
    node.setAttribute("rel", "noopener noreferrer");
  }
});

export function sanitizeAgreement(html: string): string {
  return purifier.sanitize(html, { FORBID_TAGS, FORBID_ATTR, ADD_ATTR: ["target"] });
}
