// Serves the built front end the way the host serves its embedded assets: every path that names no
// file is answered with index.html, so history-mode routes load (and reload) the application.
import { readFile, stat } from "node:fs/promises";
import { createServer, type Server } from "node:http";
import { extname, join, normalize, sep } from "node:path";

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".txt": "text/plain",
  ".json": "application/json",
  ".woff2": "font/woff2",
  ".wasm": "application/wasm",
};

export interface StaticServer {
  /** "http://127.0.0.1:<port>": the page's origin. */
  readonly url: string;
  close(): Promise<void>;
}

async function isFile(path: string): Promise<boolean> {
  return (await stat(path).catch(() => undefined))?.isFile() ?? false;
}

/** The file answering a request path: the path itself, then with ".html", then "/index.html", then
 * the page. Paths never leave `root`. */
export async function resolveAsset(root: string, requestPath: string): Promise<string> {
  let path = requestPath.split("?")[0].split("#")[0];
  if (path.endsWith("/")) path = path.slice(0, -1);
  try {
    path = decodeURIComponent(path);
  } catch {
    // A malformed escape names no file; the page answers it.
  }
  const page = join(root, "index.html");
  if (path === "") return page;
  for (const candidate of [path, `${path}.html`, `${path}/index.html`]) {
    const file = normalize(join(root, candidate));
    if (!file.startsWith(root + sep)) continue;
    if (await isFile(file)) return file;
  }
  return page;
}

export async function startStaticServer(root: string): Promise<StaticServer> {
  if (!(await isFile(join(root, "index.html")))) {
    throw new Error(`no built front end in ${root}: run "STATIC_DIR=${root} npx vite build" in web/`);
  }
  const server: Server = createServer((request, response) => {
    void (async () => {
      const file = await resolveAsset(root, request.url ?? "/");
      const ext = extname(file);
      // The host answers a path without an extension (a route) as a page.
      const type = CONTENT_TYPES[ext] ?? (ext === "" ? "text/html" : "application/octet-stream");
      try {
        const body = await readFile(file);
        response.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
        response.end(body);
      } catch (error) {
        response.writeHead(500, { "Content-Type": "text/plain" });
        response.end(String(error));
      }
    })();
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
