// State and operations of the port-scan dialog. Each scan is a run of its own: closing the dialog
// or starting anew retires the running one, and a retired run writes nothing any more.

import { computed, reactive, ref, watch } from "vue";
import { portBatches, portCount } from "./portBatches";
import type { FoundService } from "./probePort";
import { loadScanConfig, saveScanConfig, type ScanConfig } from "./scanConfig";

export const SCAN_STATUS = {
  IDLE: "idle",
  SCANNING: "scanning",
  PAUSED: "paused",
  COMPLETED: "completed",
  CANCELLED: "cancelled",
} as const;

export type ScanStatus = (typeof SCAN_STATUS)[keyof typeof SCAN_STATUS];

type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface PortScanDeps {
  probe: (port: number, timeoutMs: number) => Promise<FoundService | null>;
  t: Translate;
  showError: (text: string) => void;
  /** Where `scan_config` lives; the page's local storage by default. */
  storage?: Storage;
}

interface ScanRun {
  paused: boolean;
  cancelled: boolean;
  firstFound: boolean;
  /** Wakes a run waiting between batches while paused. */
  wake: (() => void) | null;
}

export function usePortScan(deps: PortScanDeps) {
  const storage = deps.storage ?? localStorage;
  // Edited in the dialog and saved at once; a scan reads it when it starts.
  const scanConfig = reactive<ScanConfig>(loadScanConfig(storage));
  watch(scanConfig, () => saveScanConfig(scanConfig, storage), { deep: true });

  const scanStatus = ref<ScanStatus>(SCAN_STATUS.IDLE);
  const foundPorts = ref<FoundService[]>([]);
  const selectedPort = ref("");
  const scanProgress = ref(0);
  const scanInfo = ref("");
  const showScanProgress = ref(false);

  const isScanning = computed(() => scanStatus.value === SCAN_STATUS.SCANNING);
  const isActive = () => scanStatus.value === SCAN_STATUS.SCANNING || scanStatus.value === SCAN_STATUS.PAUSED;
  const progressStatus = computed(() => {
    if (scanStatus.value === SCAN_STATUS.COMPLETED && foundPorts.value.length > 0) return "success";
    if (scanStatus.value === SCAN_STATUS.CANCELLED) return "exception";
    return "";
  });

  let current: ScanRun | null = null;

  function retire(run: ScanRun | null) {
    if (!run) return;
    run.cancelled = true;
    run.paused = false;
    run.wake?.();
    if (current === run) current = null;
  }

  async function waitWhilePaused(run: ScanRun) {
    while (run.paused && !run.cancelled) {
      await new Promise<void>((resolve) => (run.wake = resolve));
      run.wake = null;
    }
  }

  async function scanPorts(run: ScanRun, config: ScanConfig) {
    const total = portCount(config.startPort, config.endPort);
    let done = 0;
    for (const batch of portBatches(config.startPort, config.endPort)) {
      await waitWhilePaused(run);
      if (run.cancelled) return;
      const results = await Promise.all(batch.map((port) => deps.probe(port, config.timeout)));
      if (run !== current) return;
      for (const found of results) {
        done++;
        if (!found) continue;
        foundPorts.value.push(found);
        if (!run.firstFound) {
          run.firstFound = true;
          selectedPort.value = found.url;
        }
      }
      scanProgress.value = Math.round((done / total) * 100);
      // A batch that was in flight when Pause or Cancel came keeps its finds but not the status line.
      if (!run.paused && !run.cancelled) {
        scanInfo.value = deps.t("login.scanningProgress", { current: done, total });
      }
    }
  }

  function summary(count: number): string {
    if (count === 0) return deps.t("login.noServicesFound");
    if (count === 1) return deps.t("login.oneServiceFound");
    return deps.t("login.multipleServicesFound", { count });
  }

  async function startPortScan() {
    retire(current);
    const run: ScanRun = { paused: false, cancelled: false, firstFound: false, wake: null };
    current = run;
    const config = { ...scanConfig };
    scanStatus.value = SCAN_STATUS.SCANNING;
    showScanProgress.value = true;
    scanProgress.value = 0;
    scanInfo.value = deps.t("login.scanningPorts");
    foundPorts.value = [];
    selectedPort.value = "";
    try {
      await scanPorts(run, config);
      if (run !== current || run.cancelled) return;
      scanStatus.value = SCAN_STATUS.COMPLETED;
      scanInfo.value = summary(foundPorts.value.length);
    } catch (error) {
      if (run !== current) return;
      console.error("Port scan error:", error);
      deps.showError(deps.t("login.scanError"));
      scanStatus.value = SCAN_STATUS.IDLE;
    }
  }

  function pauseScan() {
    if (!current || scanStatus.value !== SCAN_STATUS.SCANNING) return;
    current.paused = true;
    scanStatus.value = SCAN_STATUS.PAUSED;
    scanInfo.value = deps.t("login.scanPaused");
  }

  function resumeScan() {
    if (!current || scanStatus.value !== SCAN_STATUS.PAUSED) return;
    current.paused = false;
    current.wake?.();
    scanStatus.value = SCAN_STATUS.SCANNING;
    scanInfo.value = deps.t("login.scanResuming");
  }

  function cancelScan() {
    if (!isActive()) return;
    if (current) {
      current.cancelled = true;
      current.paused = false;
      current.wake?.();
    }
    scanStatus.value = SCAN_STATUS.CANCELLED;
    scanInfo.value = deps.t("login.scanCancelled");
  }

  function closeScanDialog() {
    if (isActive()) cancelScan();
    retire(current);
    showScanProgress.value = false;
    scanStatus.value = SCAN_STATUS.IDLE;
  }

  /** Ends the scan as Cancel does, closes the dialog and hands back the chosen url ("" for none). */
  function takeSelection(): string {
    const url = selectedPort.value;
    if (!url) return "";
    closeScanDialog();
    return url;
  }

  return {
    scanConfig,
    scanStatus,
    foundPorts,
    selectedPort,
    scanProgress,
    scanInfo,
    showScanProgress,
    isScanning,
    progressStatus,
    startPortScan,
    pauseScan,
    resumeScan,
    cancelScan,
    closeScanDialog,
    takeSelection,
  };
}
