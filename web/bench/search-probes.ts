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

export interface FloorTableRequest {
  baseUrl: string;
  rows: number;
  count: number;
  token: string;
  /**
   * "plain": a plain HTML table of five text cells per row, laid over the page (the engine's floor).
   * "view": the view's own markup (its row, cell and icon elements with their classes and scoped
   * attributes) in a copy of the view's table laid over it: what the view's look costs the engine
   * without the script that builds it.
   */
  markup: "plain" | "view";
}

/**
 * Runs in the page after the view has shown a window: fetches `count` windows of `rows` hits the
 * way the view does and writes each with `markup`, returning reply read to frame painted for each.
 * Both floors lie inside the viewport, as the view's own rows do. Self-contained:
 * chromium sends only this function's own source to the page.
 */
export async function floorTableInPage({
  baseUrl,
  rows,
  count,
  token,
  markup,
}: FloorTableRequest): Promise<number[]> {
  const escape = (text: unknown) => String(text ?? "").replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
  const painted = () =>
    new Promise<number>((resolve) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(null);
      }),
    );
  type Hit = Record<string, unknown>;
  let host: HTMLElement;
  let write: (data: Hit[]) => void;
  if (markup === "view") {
    const view = document.querySelector<HTMLElement>(".result-table-container")!;
    const sample = view.querySelector<HTMLTableRowElement>(".el-table__body tr.el-table__row")!;
    const attributes = (element: Element) =>
      [...element.attributes]
        .filter((attribute) => attribute.name !== "style")
        .map((attribute) => ` ${attribute.name}="${escape(attribute.value.replace("current-row", ""))}"`)
        .join("");
    const rowOpen = `<tr${attributes(sample)}>`;
    const cellOpen = `<td${attributes(sample.cells[0])}><div${attributes(sample.cells[0].firstElementChild!)}>`;
    const icon = sample.cells[0].querySelector("i.row-icon")!.outerHTML;
    const box = view.getBoundingClientRect();
    host = view.cloneNode(true) as HTMLElement;
    Object.assign(host.style, {
      position: "fixed",
      left: `${box.left}px`,
      top: `${box.top}px`,
      width: `${box.width}px`,
      height: `${box.height}px`,
      zIndex: "10000",
      background: "#fff",
    });
    const body = host.querySelector(".el-table__body tbody")!;
    const extension = (row: Hit) => (row.folder ? "" : (/\.([^.]+)$/.exec(String(row.name))?.[1] ?? ""));
    write = (data) => {
      body.innerHTML = data
        .map(
          (row) =>
            rowOpen +
            [
              `${icon} ${escape(row.name)}`,
              ...[row.server_name, extension(row), row.full_path, row.size, row.modified].map(escape),
            ]
              .map((text) => `${cellOpen}${text}</div></td>`)
              .join("") +
            "</tr>",
        )
        .join("");
    };
    view.parentElement!.append(host);
  } else {
    host = document.createElement("div");
    host.style.cssText = "position:fixed;inset:0;z-index:10000;overflow:hidden;background:#fff";
    write = (data) => {
      host.innerHTML = `<table>${data
        .map(
          (row) =>
            `<tr><td>${escape(row.name)}</td><td>${escape(row.full_path)}</td><td>${escape(row.size)}</td>` +
            `<td>${escape(row.modified)}</td><td>${escape(row.server_name)}</td></tr>`,
        )
        .join("")}</table>`;
    };
    document.body.append(host);
  }
  const result: number[] = [];
  for (let i = 0; i < count; i++) {
    const reply = await fetch(`${baseUrl}/api/search`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: token },
      body: JSON.stringify({ search_content: i % 2 ? "e" : "es", start: 0, end: rows - 1 }),
    });
    const data = ((await reply.json()) as { data: Hit[] }).data;
    const received = performance.now();
    write(data);
    result.push((await painted()) - received);
  }
  host.remove();
  return result;
}
