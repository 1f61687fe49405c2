// POST /__big-office-files: serves a large generated workbook or PDF (`bigOfficeFiles.ts`) at a path,
// made inside the server's process, so that a benchmark outside it sends a few bytes, not 50 MB.
import { bigPdf, bigWorkbook } from "../bigOfficeFiles";
import type { EndpointContext, EndpointRegistry, FakeReply, FakeRequest } from "../types";
import { addServedFile } from "./preview-files";

const MAKERS = {
  xlsx: {
    make: bigWorkbook,
    contentType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  },
  pdf: { make: bigPdf, contentType: "application/pdf" },
};

interface BigOfficeFileRequest {
  full_path: string;
  kind: keyof typeof MAKERS;
  bytes: number;
}

function answerBigOfficeFile(request: FakeRequest, { state }: EndpointContext): FakeReply {
  let wanted: BigOfficeFileRequest;
  try {
    wanted = request.json<BigOfficeFileRequest>();
  } catch {
    return { status: 400, json: { message: "body is not JSON" } };
  }
  const maker = Object.hasOwn(MAKERS, wanted.kind) ? MAKERS[wanted.kind] : undefined;
  if (typeof wanted.full_path !== "string" || !maker || !(wanted.bytes > 0)) {
    return { status: 400, json: { message: "full_path, kind (xlsx, pdf) and bytes are required" } };
  }
  const bytes = maker.make(wanted.bytes);
  addServedFile(state, wanted.full_path, bytes, { contentType: maker.contentType });
  return { json: { ok: true, size: bytes.length } };
}

export function register(registry: EndpointRegistry): void {
  registry.route("POST", "/__big-office-files", answerBigOfficeFile);
}
