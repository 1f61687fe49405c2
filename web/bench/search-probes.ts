// In-page instrumentation for the file search benchmark, installed before the page's own scripts.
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
