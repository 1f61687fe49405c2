// POST /__big-files: serves a large generated text or SVG file (`bigFiles.ts`) at a path, made inside the
// server's process, so that a benchmark or a real-host run outside it sends a few bytes, not 50 MB.
import { bigJson, bigLog, bigSource, bigSvg } from "../bigFiles";
import type { EndpointRegistry, FakeReply, FakeRequest, FakeState } from "../types";
import { addServedFile } from "./preview-files";

const MAKERS = { log: bigLog, source: (bytes: number) => bigSource(bytes), json: bigJson, svg: bigSvg };
/** Kinds served as what they are rather than as bare bytes: a picture element needs its type. */
const CONTENT_TYPES: Partial<Record<keyof typeof MAKERS, string>> = { svg: "image/svg+xml" };

interface BigFileRequest {
  full_path: string;
  kind: keyof typeof MAKERS;
  bytes: number;
}

function answerBigFile(request: FakeRequest, { state }: { state: FakeState }): FakeReply {
  let wanted: BigFileRequest;
  try {
    wanted = request.json<BigFileRequest>();
  } catch {
    return { status: 400, json: { message: "body is not JSON" } };
  }
  const make = MAKERS[wanted.kind];
  if (typeof wanted.full_path !== "string" || !make || !(wanted.bytes > 0)) {
    return {
      status: 400,
      json: { message: "full_path, kind (log, source, json, svg) and bytes are required" },
    };
  }
  const text = make(wanted.bytes);
  addServedFile(state, wanted.full_path, text, { contentType: CONTENT_TYPES[wanted.kind] });
  return { json: { ok: true, size: text.length } };
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/__big-files", answerBigFile);
}
