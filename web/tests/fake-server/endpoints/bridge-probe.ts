// GET /__bridge-probe: a page for a window that the client opens with window.open. It reports what it
// can reach back to the server (GET /__bridge-probe/report, logged with its query), so a test of the
// real program learns whether the host's script bridge leaked into such a window.
import type { EndpointRegistry } from "../types";

const PAGE = `<!doctype html>
<html><head><meta charset="utf-8"><title>Bridge probe</title></head>
<body><p>Bridge probe</p><script>
  const query = new URLSearchParams({
    bridge: typeof window.__QUERRIN_IPC__,
    opener: String(window.opener !== null),
  });
  fetch("/__bridge-probe/report?" + query);
</script></body></html>`;

export function register(registry: EndpointRegistry): void {
  registry.route("GET", "/__bridge-probe", () => ({
    text: PAGE,
    headers: { "Content-Type": "text/html; charset=utf-8" },
  }));
  registry.route("GET", "/__bridge-probe/report", () => ({ status: 204 }));
}
