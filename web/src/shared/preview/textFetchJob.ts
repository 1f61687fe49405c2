import { serverFetch } from "@/app/api";
import type { TextFetchReply, TextFetchRequest } from "./textFetchProtocol";

/** The worker's side: fetches the file and passes its body on part by part as it arrives. */
export async function fetchTextJob(
  { url, headers }: TextFetchRequest,
  post: (reply: TextFetchReply, transfer: Transferable[]) => void,
  fetchFile: typeof fetch = fetch,
): Promise<void> {
  try {
    const response = await serverFetch(url, { headers }, fetchFile);
    post(
      {
        type: "status",
        ok: response.ok,
        status: response.status,
        contentType: response.headers.get("content-type"),
      },
      [],
    );
    if (!response.ok) return;
    const body = response.body;
    if (!body) {
      const bytes = await response.arrayBuffer();
      post({ type: "part", bytes }, [bytes]);
    } else {
      const reader = body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        // A part may be a view into a larger buffer: hand over exactly its bytes.
        const bytes =
          value.byteOffset === 0 && value.byteLength === value.buffer.byteLength
            ? value.buffer
            : value.slice().buffer;
        post({ type: "part", bytes: bytes as ArrayBuffer }, [bytes as ArrayBuffer]);
      }
    }
    post({ type: "end" }, []);
  } catch (failure) {
    post({ type: "failed", message: failure instanceof Error ? failure.message : String(failure) }, []);
  }
}
