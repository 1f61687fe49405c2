// Renders a preview's Markdown off the page's thread: a long document takes the parser seconds.
import { markdownParts } from "./markdownParser";
import type { MarkdownReply, MarkdownRequest } from "./markdownProtocol";

self.addEventListener("message", ({ data }: MessageEvent<MarkdownRequest>) => {
  let reply: MarkdownReply;
  try {
    reply = { type: "parts", parts: markdownParts(data.text) };
  } catch (failure) {
    reply = { type: "failed", message: failure instanceof Error ? failure.message : String(failure) };
  }
  self.postMessage(reply);
});
