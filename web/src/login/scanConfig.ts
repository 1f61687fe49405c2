// Port-scan settings, kept in local storage as JSON under `scan_config`.
import { isPort } from "@/shared/portRange";

export interface ScanConfig {
  startPort: number;
  endPort: number;
  /** Milliseconds each probe may take, reading of the body included. */
  timeout: number;
}

export const SCAN_CONFIG_KEY = "scan_config";

export const DEFAULT_SCAN_CONFIG: Readonly<ScanConfig> = Object.freeze({
  startPort: 80,
  endPort: 10000,
  timeout: 300,
});

const isDuration = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value) && value >= 0;

/**
 * Copies the stored members over the defaults. A port that is not an integer in PORT_RANGE keeps
 * its default, since the scan would otherwise walk a range no server can listen on; a time-out
 * that is not a non-negative number keeps its default too. Other values are taken as stored.
 */
export function parseScanConfig(text: string | null): ScanConfig {
  const config: ScanConfig = { ...DEFAULT_SCAN_CONFIG };
  if (text === null) return config;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch (error) {
    console.error("Failed to load scan config:", error);
    return config;
  }
  if (typeof stored !== "object" || stored === null) return config;
  const { startPort, endPort, timeout } = stored as Record<string, unknown>;
  if (isPort(startPort)) config.startPort = startPort;
  if (isPort(endPort)) config.endPort = endPort;
  if (isDuration(timeout)) config.timeout = timeout;
  return config;
}

export function loadScanConfig(storage: Storage = localStorage): ScanConfig {
  return parseScanConfig(storage.getItem(SCAN_CONFIG_KEY));
}

export function saveScanConfig(config: ScanConfig, storage: Storage = localStorage): void {
  const { startPort, endPort, timeout } = config;
  storage.setItem(SCAN_CONFIG_KEY, JSON.stringify({ startPort, endPort, timeout }));
}
