// The preview's highlighting, off the page's thread: compiling a grammar and tokenising a big
// source file take seconds that the page must not wait through.
import { getBareHighlighter } from "./highlighter";
import { createHighlightJobs } from "./highlightJobs";
import type { HighlightReply, HighlightRequest } from "./highlightProtocol";

const handle = createHighlightJobs({
  post: (reply: HighlightReply) => self.postMessage(reply),
  highlighter: getBareHighlighter,
});

self.addEventListener("message", (event: MessageEvent<HighlightRequest>) => void handle(event.data));
