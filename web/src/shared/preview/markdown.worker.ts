// Renders a preview's Markdown off the page's thread: a long document takes the parser seconds.
// Each part goes to the page as soon as it is made, so the document's beginning shows at once.
import { markdownPartStream } from "./markdownParser";
import type { MarkdownReply, MarkdownRequest } from "./markdownProtocol";

const reply = (message: MarkdownReply) => self.postMessage(message);

self.addEventListener("message", ({ data }: MessageEvent<MarkdownRequest>) => {
  try {
    for (const html of markdownPartStream(data.text)) reply({ type: "part", html });
    reply({ type: "done" });
  } catch (failure) {
    reply({ type: "failed", message: failure instanceof Error ? failure.message : String(failure) });
  }
});
