// In-page instrumentation for the search benchmarks (headless chromium and the real program), installed
// before the page's own scripts in chromium and once the view is open in the program.
// It records, on the page's own clock: key presses, each search request (file or content search) as it is sent and as its
// reply is read, the first paint after the table's rows change, animation frames, and how many search
// requests are in flight at once.

export interface BenchProbes {
  keydowns: number[];
  sent: number[];
  received: number[];
  /** When the table's rows changed in the document (script and Vue's patch done). */
  rendered: number[];
  painted: number[];
  frames: number[];
  recordFrames: boolean;
  inFlight: number;
  maxInFlight: number;
  requests: number;
}

export function installProbes(): void {
  const probes: BenchProbes = {
    keydowns: [],
    sent: [],
    received: [],
    rendered: [],
    painted: [],
    frames: [],
    recordFrames: false,
    inFlight: 0,
    maxInFlight: 0,
    requests: 0,
  };
  Object.defineProperty(window, "__bench", { value: probes });
  document.addEventListener("keydown", (event) => probes.keydowns.push(event.timeStamp), true);

  const originalFetch = window.fetch.bind(window);
  window.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = input instanceof Request ? input.url : String(input);
    if (!/\/api\/(content_)?search\b/.test(url)) return originalFetch(input, init);
    probes.sent.push(performance.now());
    probes.requests++;
    probes.inFlight++;
    probes.maxInFlight = Math.max(probes.maxInFlight, probes.inFlight);
    let settled = false;
    const settle = () => {
      if (!settled) probes.inFlight--;
      settled = true;
    };
    try {
      const response = await originalFetch(input, init);
      const readJson = response.json.bind(response);
      response.json = async () => {
        try {
          const value: unknown = await readJson();
          probes.received.push(performance.now());
          return value;
        } finally {
          settle();
        }
      };
      return response;
    } catch (error) {
      settle();
      throw error;
    }
  };

  // A task posted from inside the next animation frame runs after that frame has been painted.
  let waitingForPaint = false;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => probes.painted.push(performance.now());
  new MutationObserver((mutations) => {
    if (waitingForPaint) return;
    const rowsChanged = mutations.some((m) => {
      const element = m.target instanceof Element ? m.target : m.target.parentElement;
      return element?.closest(".el-table__body") != null;
    });
    if (!rowsChanged) return;
    probes.rendered.push(performance.now());
    waitingForPaint = true;
    requestAnimationFrame(() => {
      waitingForPaint = false;
      channel.port2.postMessage(null);
    });
  }).observe(document, { childList: true, subtree: true, characterData: true });

  const frame = (time: number) => {
    if (probes.recordFrames) probes.frames.push(time);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

export interface PlainTableRequest {
  baseUrl: string;
  rows: number;
  count: number;
  token: string;
}

/**
 * Runs in the page: fetches `count` windows of `rows` hits the way the view does and writes each as
 * a plain HTML table, returning reply read to frame painted for each (the engine's floor for a window).
 */
export async function plainTableInPage({
  baseUrl,
  rows,
  count,
  token,
}: PlainTableRequest): Promise<number[]> {
  const host = document.createElement("div");
  document.body.append(host);
  const escape = (text: unknown) => String(text).replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
  const painted = () =>
    new Promise<number>((resolve) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(null);
      }),
    );
  const result: number[] = [];
  for (let i = 0; i < count; i++) {
    const reply = await fetch(`${baseUrl}/api/search`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: token },
      body: JSON.stringify({ search_content: i % 2 ? "e" : "es", start: 0, end: rows - 1 }),
    });
    const data = ((await reply.json()) as { data: Record<string, unknown>[] }).data;
    const received = performance.now();
    host.innerHTML = `<table>${data
      .map(
        (row) =>
          `<tr><td>${escape(row.name)}</td><td>${escape(row.full_path)}</td><td>${escape(row.size)}</td>` +
          `<td>${escape(row.modified)}</td><td>${escape(row.server_name)}</td></tr>`,
      )
      .join("")}</table>`;
    result.push((await painted()) - received);
  }
  host.remove();
  return result;
}
