import type { Plugin } from "vite";

const VIEWER = /[\\/]@vue-office[\\/]docx[\\/]lib[\\/]index\.js$/;

// The Word viewer builds every page of a document apart from the page and then adds them all to it
// in one step: the engine then cleaned, styled and laid out all of them (200 pages: seconds) before
// it could answer or show any. Here the first page joins at once and the others follow a few at a
// time, each part once the one before has been drawn; a document replaced or closed meanwhile stops
// them, as its pages are no longer in the page.
const ALL_PAGES_AT_ONCE = /this\.options\.inWrapper\?(\w)\.appendChild\(this\.renderWrapper\((\w)\)\)/;

const PAGES_PER_PART = 4;

/** Plain script, put before the viewer's code: it runs inside it. */
const APPEND_IN_PARTS = `function querrinAppendInParts(wrapper, pages) {
  var next = 0;
  function part() {
    if (!wrapper.isConnected) return;
    for (var end = Math.min(next + ${PAGES_PER_PART}, pages.length); next < end; next++) wrapper.appendChild(pages[next]);
    if (next < pages.length) requestAnimationFrame(function () { setTimeout(part); });
  }
  requestAnimationFrame(function () { setTimeout(part); });
}
`;

export function withPagesInParts(code: string): string {
  const found = [...code.matchAll(new RegExp(ALL_PAGES_AT_ONCE.source, "g"))].length;
  if (found !== 1) throw new Error(`expected the Word viewer's one addition of its pages, found ${found}`);
  return (
    APPEND_IN_PARTS +
    code.replace(
      ALL_PAGES_AT_ONCE,
      (_, container, pages) =>
        `this.options.inWrapper?querrinAppendInParts(${container}.appendChild(this.renderWrapper(${pages}.slice(0,1))),${pages}.slice(1))`,
    )
  );
}

export function wordViewerScripts(): Plugin {
  return {
    name: "querrin-word-viewer-scripts",
    enforce: "pre",
    transform(code, id) {
      if (!VIEWER.test(id.split("?")[0])) return null;
      return { code: withPagesInParts(code), map: null };
    },
  };
}
