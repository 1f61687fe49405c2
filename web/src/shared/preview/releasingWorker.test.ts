import { describe, expect, it, vi } from "vitest";
import { releasingWorker } from "./releasingWorker";

/** A worker as the page sees it: an event target that can be ended. */
function fakeWorker() {
  const target = new EventTarget();
  const worker = Object.assign(target, { terminate: vi.fn(), postMessage: vi.fn() });
  const deliver = (type: string) => target.dispatchEvent(new Event(type));
  return {
    worker: worker as unknown as Worker,
    deliver,
    terminate: worker.terminate,
    post: worker.postMessage,
  };
}

describe("releasingWorker", () => {
  it("passes events and messages through until it is ended, then holds no listener", () => {
    const { worker, deliver, terminate, post } = fakeWorker();
    const shared = releasingWorker(worker);
    const heard: string[] = [];
    const onMessage = () => heard.push("message");
    const onCapture = () => heard.push("capture");
    const onError = { handleEvent: () => heard.push("error") };
    shared.addEventListener("message", onMessage);
    shared.addEventListener("message", onCapture, { capture: true });
    shared.addEventListener("error", onError);
    const buffer = new ArrayBuffer(8);
    shared.postMessage({ ask: 1 }, [buffer]);
    shared.postMessage("plain");
    expect(post.mock.calls).toEqual([
      [{ ask: 1 }, [buffer]],
      ["plain", []],
    ]);

    deliver("message");
    deliver("error");
    // Taken off by its caller: the same listener added for the other phase stays.
    shared.addEventListener("message", onMessage, true);
    shared.removeEventListener("message", onMessage);
    deliver("message");
    expect(heard).toEqual(["capture", "message", "error", "capture", "message"]);

    heard.length = 0;
    shared.terminate();
    expect(terminate).toHaveBeenCalledTimes(1);
    deliver("message");
    deliver("error");
    expect(heard).toEqual([]);
  });
});
