// The files a fake server holds for preview tests: the real documents, clips and images of the shared
// fixture folder (made by LibreOffice and FFmpeg) and files that tests write themselves, served by
// GET /api/download/<encoded full path> with byte ranges, as media elements and viewers ask for them.
import { readFileSync, readdirSync } from "node:fs";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { WireResultRow as ResultRow } from "../../../src/app/api";
import type { EndpointContext, EndpointRegistry, FakeReply, FakeRequest, FakeState } from "../types";

/** Beside the clone, as CI places it: `<repo>/../shared/fixtures/preview`; `QUERRIN_FIXTURES` names
 * the fixtures folder for a clone kept elsewhere. */
export const PREVIEW_FIXTURE_DIR = process.env.QUERRIN_FIXTURES
  ? join(process.env.QUERRIN_FIXTURES, "preview")
  : resolve(dirname(fileURLToPath(import.meta.url)), "../../../../../shared/fixtures/preview");

/** Where the fixture files lie on the fake server. */
export const PREVIEW_FOLDER = "/srv/preview";

const CONTENT_TYPES: Record<string, string> = {
  ".docx": "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  ".xlsx": "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  ".pptx": "application/vnd.openxmlformats-officedocument.presentationml.presentation",
  ".pdf": "application/pdf",
  ".webm": "video/webm",
  ".ogg": "audio/ogg",
  ".png": "image/png",
  ".jpg": "image/jpeg",
};

export interface ServedFile {
  bytes: Uint8Array;
  contentType: string;
}

const STATE_KEY = "preview-files";

function fileKey(serverName: string, fullPath: string): string {
  return `${serverName}\n${fullPath}`;
}

function fixtureFiles(): Map<string, ServedFile> {
  const files = new Map<string, ServedFile>();
  for (const name of readdirSync(PREVIEW_FIXTURE_DIR)) {
    const contentType = CONTENT_TYPES[extname(name).toLowerCase()];
    if (!contentType) continue;
    files.set(fileKey("local", `${PREVIEW_FOLDER}/${name}`), {
      bytes: readFileSync(join(PREVIEW_FIXTURE_DIR, name)),
      contentType,
    });
  }
  return files;
}

/** The served set of one fake server, the fixtures first; a reset of the server restores it. */
function servedFiles(state: FakeState): Map<string, ServedFile> {
  let files = state.extra.get(STATE_KEY) as Map<string, ServedFile> | undefined;
  if (!files) {
    files = fixtureFiles();
    state.extra.set(STATE_KEY, files);
  }
  return files;
}

/** Adds (or replaces) a file that a test wrote, held by `serverName` at `fullPath`. */
export function addServedFile(
  state: FakeState,
  fullPath: string,
  content: string | Uint8Array,
  options: { serverName?: string; contentType?: string } = {},
): void {
  const bytes = typeof content === "string" ? new TextEncoder().encode(content) : content;
  const contentType = options.contentType ?? "application/octet-stream";
  servedFiles(state).set(fileKey(options.serverName ?? "local", fullPath), { bytes, contentType });
}

export function findServedFile(
  state: FakeState,
  serverName: string,
  fullPath: string,
): ServedFile | undefined {
  return servedFiles(state).get(fileKey(serverName, fullPath));
}

/** Result rows for every served file, so a search can list them. */
export function servedFileRows(state: FakeState): ResultRow[] {
  return [...servedFiles(state)].map(([key, file]) => {
    const [server_name, full_path] = key.split("\n");
    const name = full_path.slice(full_path.lastIndexOf("/") + 1);
    const dot = name.lastIndexOf(".");
    return {
      name,
      full_path,
      server_name,
      size: file.bytes.length,
      modified: 133_500_000_000_000_000,
      folder: false,
      ext: dot > 0 ? name.slice(dot + 1).toLowerCase() : "",
    };
  });
}

/**
 * The reply for a served file, honouring a single `bytes=` range; an unsatisfiable range gets 416
 * with the size.
 */
export function servedFileReply(file: ServedFile, range: string | undefined): FakeReply {
  const size = file.bytes.length;
  const headers = { "Content-Type": file.contentType, "Accept-Ranges": "bytes" };
  const match = range ? /^bytes=(\d*)-(\d*)$/.exec(range.trim()) : null;
  if (!match || (match[1] === "" && match[2] === "")) {
    return { bytes: file.bytes, headers: { ...headers, "Content-Length": String(size) } };
  }
  const [start, end] =
    match[1] === ""
      ? [Math.max(0, size - Number(match[2])), size - 1]
      : [Number(match[1]), Math.min(size - 1, match[2] === "" ? size - 1 : Number(match[2]))];
  if (start >= size || start > end) {
    return { status: 416, headers: { ...headers, "Content-Range": `bytes */${size}` } };
  }
  return {
    status: 206,
    bytes: file.bytes.subarray(start, end + 1),
    headers: {
      ...headers,
      "Content-Range": `bytes ${start}-${end}/${size}`,
      "Content-Length": String(end - start + 1),
    },
  };
}

const DOWNLOAD_PREFIX = "/api/download/";

/** Download addresses carry the token and the owning server in the query; the dialog's own fetch
 * sends them as headers as well. */
function answerDownload(request: FakeRequest, { state }: EndpointContext): FakeReply {
  const token = request.query.get("Authorization") ?? String(request.headers.authorization ?? "");
  if (!state.tokens.has(token)) return { status: 401, json: { message: "Unauthorized" } };
  const server = request.query.get("x-proxy") ?? String(request.headers["x-proxy"] ?? "local");
  let fullPath: string;
  try {
    fullPath = decodeURIComponent(request.rawPath.slice(DOWNLOAD_PREFIX.length));
  } catch {
    return { status: 400, json: { message: "bad path" } };
  }
  const file = findServedFile(state, server, fullPath);
  if (!file) return { status: 404, json: { message: "Not Found" } };
  const range = request.headers.range;
  return servedFileReply(file, Array.isArray(range) ? range[0] : range);
}

export function register(registry: EndpointRegistry): void {
  registry.prefix("GET", DOWNLOAD_PREFIX, answerDownload);
}
