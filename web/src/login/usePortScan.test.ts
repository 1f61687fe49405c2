import { flushPromises } from "@vue/test-utils";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { FoundService } from "./probePort";
import { saveScanConfig, SCAN_CONFIG_KEY, type ScanConfig } from "./scanConfig";
import { usePortScan } from "./usePortScan";

// Probes stay pending until the test settles them, so the state between batches can be observed.
function controlledProbes(services: Record<number, string>) {
  const pending: Array<{ port: number; settle: () => void }> = [];
  const probed: number[] = [];
  const probe = (port: number) =>
    new Promise<FoundService | null>((resolve) => {
      probed.push(port);
      const version = services[port];
      pending.push({
        port,
        settle: () => resolve(version ? { url: `http://localhost:${port}`, version } : null),
      });
    });
  async function settleBatch() {
    await flushPromises();
    const batch = pending.splice(0);
    batch.forEach((entry) => entry.settle());
    await flushPromises();
    return batch.map((entry) => entry.port);
  }
  return { probe, probed, pending, settleBatch };
}

const t = (key: string, values?: Record<string, unknown>) =>
  values ? `${key} ${JSON.stringify(values)}` : key;

function setup(config: ScanConfig, services: Record<number, string> = {}) {
  saveScanConfig(config);
  const probes = controlledProbes(services);
  const showError = vi.fn();
  const scan = usePortScan({ probe: probes.probe, t, showError });
  return { scan, probes, showError };
}

afterEach(() => vi.restoreAllMocks());

describe("a scan over several batches", () => {
  it("lists services in port order, preselects the first and reports progress and the summary", async () => {
    const { scan, probes } = setup(
      { startPort: 1, endPort: 250, timeout: 300 },
      { 7: "2.0", 180: "2.1", 240: "1.9" },
    );
    const done = scan.startPortScan();
    expect(scan.showScanProgress.value).toBe(true);
    expect(scan.scanInfo.value).toBe("login.scanningPorts");
    expect(await probes.settleBatch()).toHaveLength(100);
    expect(scan.scanProgress.value).toBe(40);
    expect(scan.scanInfo.value).toBe('login.scanningProgress {"current":100,"total":250}');
    expect(scan.selectedPort.value).toBe("http://localhost:7");
    await probes.settleBatch();
    await probes.settleBatch();
    await done;
    expect(scan.foundPorts.value).toEqual([
      { url: "http://localhost:7", version: "2.0" },
      { url: "http://localhost:180", version: "2.1" },
      { url: "http://localhost:240", version: "1.9" },
    ]);
    expect(scan.selectedPort.value).toBe("http://localhost:7");
    expect(scan.scanProgress.value).toBe(100);
    expect(scan.scanStatus.value).toBe("completed");
    expect(scan.progressStatus.value).toBe("success");
    expect(scan.scanInfo.value).toBe('login.multipleServicesFound {"count":3}');
  });

  it("starts a batch only after the previous one has settled", async () => {
    const { scan, probes } = setup({ startPort: 1, endPort: 150, timeout: 300 });
    scan.startPortScan();
    await flushPromises();
    expect(probes.probed).toEqual(Array.from({ length: 100 }, (_, i) => i + 1));
    await probes.settleBatch();
    expect(probes.probed).toHaveLength(150);
  });

  it.each([
    [
      "one service",
      { startPort: 8080, endPort: 8080, timeout: 300 },
      { 8080: "1.0" },
      "login.oneServiceFound",
      100,
    ],
    ["no service", { startPort: 10, endPort: 20, timeout: 300 }, {}, "login.noServicesFound", 100],
    ["an empty range", { startPort: 20, endPort: 10, timeout: 300 }, {}, "login.noServicesFound", 0],
  ])("summarises %s", async (_name, config, services, summary, progress) => {
    const { scan, probes } = setup(config, services);
    const done = scan.startPortScan();
    await probes.settleBatch();
    await done;
    expect(scan.scanStatus.value).toBe("completed");
    expect(scan.scanInfo.value).toBe(summary);
    expect(scan.scanProgress.value).toBe(progress);
    expect(scan.progressStatus.value).toBe(scan.foundPorts.value.length ? "success" : "");
  });

  it("reports an unexpected failure and keeps what it had found", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    let calls = 0;
    const probe = async (port: number) => {
      if (++calls > 100) throw new Error("boom");
      return port === 3 ? { url: "http://localhost:3", version: "1" } : null;
    };
    const showError = vi.fn();
    saveScanConfig({ startPort: 1, endPort: 200, timeout: 300 });
    const scan = usePortScan({ probe, t, showError });
    await scan.startPortScan();
    expect(showError).toHaveBeenCalledWith("login.scanError");
    expect(log).toHaveBeenCalledWith("Port scan error:", expect.any(Error));
    expect(scan.scanStatus.value).toBe("idle");
    expect(scan.foundPorts.value).toEqual([{ url: "http://localhost:3", version: "1" }]);
  });
});

describe("pause, resume and cancel", () => {
  const config = { startPort: 1, endPort: 300, timeout: 300 };

  it("holds the next batch while paused and keeps saying so", async () => {
    const { scan, probes } = setup(config, { 50: "1" });
    const done = scan.startPortScan();
    await flushPromises();
    scan.pauseScan();
    expect(scan.scanStatus.value).toBe("paused");
    await probes.settleBatch();
    // The batch in flight still lands, but the status line stays on the pause.
    expect(scan.foundPorts.value).toHaveLength(1);
    expect(scan.scanProgress.value).toBe(33);
    expect(scan.scanInfo.value).toBe("login.scanPaused");
    expect(probes.probed).toHaveLength(100);
    scan.resumeScan();
    expect(scan.scanInfo.value).toBe("login.scanResuming");
    await flushPromises();
    expect(probes.probed).toHaveLength(200);
    await probes.settleBatch();
    expect(scan.scanInfo.value).toBe('login.scanningProgress {"current":200,"total":300}');
    await probes.settleBatch();
    await done;
    expect(scan.scanStatus.value).toBe("completed");
  });

  it("still completes when paused during the last batch", async () => {
    const { scan, probes } = setup({ startPort: 1, endPort: 100, timeout: 300 }, { 1: "1" });
    const done = scan.startPortScan();
    await flushPromises();
    scan.pauseScan();
    await probes.settleBatch();
    await done;
    expect(scan.scanStatus.value).toBe("completed");
    expect(scan.scanInfo.value).toBe("login.oneServiceFound");
  });

  it("stops after the batch in flight on cancel and never writes the summary", async () => {
    const { scan, probes } = setup(config, { 20: "1" });
    const done = scan.startPortScan();
    await flushPromises();
    scan.cancelScan();
    await probes.settleBatch();
    await done;
    expect(probes.probed).toHaveLength(100);
    expect(scan.foundPorts.value).toHaveLength(1);
    expect(scan.scanStatus.value).toBe("cancelled");
    expect(scan.progressStatus.value).toBe("exception");
    expect(scan.scanInfo.value).toBe("login.scanCancelled");
  });

  it("cancels a paused scan without probing further", async () => {
    const { scan, probes } = setup(config);
    const done = scan.startPortScan();
    await flushPromises();
    scan.pauseScan();
    await probes.settleBatch();
    scan.cancelScan();
    await done;
    expect(probes.probed).toHaveLength(100);
    expect(scan.scanStatus.value).toBe("cancelled");
    expect(scan.scanInfo.value).toBe("login.scanCancelled");
  });

  it.each([
    ["pause when not scanning", "pauseScan", "completed"],
    ["resume when not paused", "resumeScan", "completed"],
    ["cancel after completion", "cancelScan", "completed"],
  ] as const)("ignores %s", async (_name, operation, status) => {
    const { scan, probes } = setup({ startPort: 1, endPort: 1, timeout: 300 });
    const done = scan.startPortScan();
    await probes.settleBatch();
    await done;
    scan[operation]();
    expect(scan.scanStatus.value).toBe(status);
  });
});

describe("one scan never writes into another", () => {
  const config = { startPort: 1, endPort: 200, timeout: 300 };

  it("drops the late finds of a scan whose dialog was closed", async () => {
    const { scan, probes } = setup(config, { 5: "1" });
    const done = scan.startPortScan();
    await flushPromises();
    scan.closeScanDialog();
    expect(scan.scanStatus.value).toBe("idle");
    expect(scan.showScanProgress.value).toBe(false);
    await probes.settleBatch();
    await done;
    expect(scan.foundPorts.value).toEqual([]);
    expect(scan.scanStatus.value).toBe("idle");
  });

  it("keeps a new scan started right after a cancel free of the old scan's results", async () => {
    const services = { 5: "old", 150: "old" };
    const { scan, probes } = setup(config, services);
    const first = scan.startPortScan();
    await flushPromises();
    scan.cancelScan();
    const oldBatch = probes.pending.splice(0);
    const second = scan.startPortScan();
    await flushPromises();
    oldBatch.forEach((entry) => entry.settle());
    await first;
    expect(scan.foundPorts.value).toEqual([]);
    expect(scan.scanInfo.value).toBe("login.scanningPorts");
    expect(scan.scanStatus.value).toBe("scanning");
    await probes.settleBatch();
    await probes.settleBatch();
    await second;
    // Ports 1..100 once by each scan, 101..200 only by the second.
    expect(probes.probed).toHaveLength(300);
    expect(scan.foundPorts.value.map((found) => found.url)).toEqual([
      "http://localhost:5",
      "http://localhost:150",
    ]);
    expect(scan.scanInfo.value).toBe('login.multipleServicesFound {"count":2}');
  });

  it("hands over the selection, ending a running scan without a summary", async () => {
    const { scan, probes } = setup(config, { 9: "1", 150: "1" });
    const done = scan.startPortScan();
    await probes.settleBatch();
    await flushPromises();
    expect(probes.pending).toHaveLength(100);
    expect(scan.takeSelection()).toBe("http://localhost:9");
    expect(scan.scanStatus.value).toBe("idle");
    expect(scan.showScanProgress.value).toBe(false);
    await probes.settleBatch();
    await done;
    expect(scan.foundPorts.value.map((found) => found.url)).toEqual(["http://localhost:9"]);
    expect(scan.scanStatus.value).toBe("idle");
    expect(scan.scanInfo.value).toBe("login.scanCancelled");
  });

  it("hands over nothing while nothing is chosen", async () => {
    const { scan } = setup(config);
    scan.startPortScan();
    expect(scan.takeSelection()).toBe("");
    expect(scan.scanStatus.value).toBe("scanning");
  });

  it("uses the settings of the moment a scan starts and saves every edit at once", async () => {
    saveScanConfig({ startPort: 1, endPort: 1, timeout: 300 });
    const probe = vi.fn(async () => null);
    const scan = usePortScan({ probe, t, showError: vi.fn() });
    const done = scan.startPortScan();
    scan.scanConfig.endPort = 500;
    scan.scanConfig.timeout = 50;
    await done;
    expect(probe.mock.calls).toEqual([[1, 300]]);
    expect(JSON.parse(localStorage.getItem(SCAN_CONFIG_KEY)!)).toEqual({
      startPort: 1,
      endPort: 500,
      timeout: 50,
    });
  });
});
