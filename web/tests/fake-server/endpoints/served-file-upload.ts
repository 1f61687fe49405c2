// POST /__served-files: a test outside the server's process (the real-host tests) adds a file that
// GET /api/download/ then serves, as `addServedFile` does in-process. The bytes come as base64 so that
// binary files survive the text body.
import type { EndpointRegistry, FakeReply, FakeRequest, FakeState } from "../types";
import { addServedFile } from "./preview-files";

interface Upload {
  full_path: string;
  server_name?: string;
  content_type?: string;
  base64: string;
}

function answerUpload(request: FakeRequest, { state }: { state: FakeState }): FakeReply {
  let upload: Upload;
  try {
    upload = request.json<Upload>();
  } catch {
    return { status: 400, json: { message: "body is not JSON" } };
  }
  if (typeof upload.full_path !== "string" || typeof upload.base64 !== "string") {
    return { status: 400, json: { message: "full_path and base64 are required" } };
  }
  addServedFile(state, upload.full_path, new Uint8Array(Buffer.from(upload.base64, "base64")), {
    serverName: upload.server_name,
    contentType: upload.content_type,
  });
  return { json: { ok: true } };
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/__served-files", answerUpload);
}
