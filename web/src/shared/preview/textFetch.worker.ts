// Receives a preview's file off the page's thread: taking in a body of tens of megabytes holds
// the page for a quarter of a second or more in the engine itself, before any script sees a byte.
import { fetchTextJob } from "./textFetchJob";
import type { TextFetchRequest } from "./textFetchProtocol";

self.addEventListener(
  "message",
  (event: MessageEvent<TextFetchRequest>) =>
    void fetchTextJob(event.data, (reply, transfer) => self.postMessage(reply, { transfer })),
);
