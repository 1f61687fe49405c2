// Port-scan settings, kept in local storage as JSON under `scan_config`.
import { PORT_RANGE } from "@/shared/portRange";
import { fieldsOf, integerField } from "@/shared/stored/storedFields";
import { reportNotSaved, writeStored } from "@/shared/stored/storageWrite";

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

/** The longest delay a browser timer honours (2^31 - 1 ms): past it the timer fires at once, and
 * every probe, of an answering server too, would give up at once. Zero stays readable: every probe
 * then gives up at once, as stored. */
export const MAX_SCAN_TIMEOUT_MS = 2_147_483_647;

/**
 * Copies the stored members over the defaults. A port that is not an integer in PORT_RANGE keeps
 * its default, since the scan would otherwise walk a range no server can listen on; a time-out
 * that is not a whole number of milliseconds a timer can wait keeps its default too.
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
  const fields = fieldsOf(stored);
  if (!fields) return config;
  config.startPort = integerField(fields.startPort, PORT_RANGE.min, PORT_RANGE.max) ?? config.startPort;
  config.endPort = integerField(fields.endPort, PORT_RANGE.min, PORT_RANGE.max) ?? config.endPort;
  config.timeout = integerField(fields.timeout, 0, MAX_SCAN_TIMEOUT_MS) ?? config.timeout;
  return config;
}

export function loadScanConfig(storage: Storage = localStorage): ScanConfig {
  return parseScanConfig(storage.getItem(SCAN_CONFIG_KEY));
}

/** Writes the whole record; false (and the user told) when local storage refused it. */
export function saveScanConfig(config: ScanConfig, storage: Storage = localStorage): boolean {
  const { startPort, endPort, timeout } = config;
  const took = writeStored(storage, SCAN_CONFIG_KEY, JSON.stringify({ startPort, endPort, timeout }));
  if (!took) reportNotSaved();
  return took;
}
