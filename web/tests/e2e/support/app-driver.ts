// Opens the application in a test's page with chosen local storage, and reads back what it stored.
import type { Page } from "@playwright/test";
import { DEFAULT_TOKEN, type FakeServer } from "../../fake-server/server";

export interface OpenOptions {
  /** Stored `apiBaseUrl`; the test's fake server by default, `null` for none. */
  baseUrl?: string | null;
  /** Stores the fake server's accepted token as `access_token`. */
  signedIn?: boolean;
  /** Further local-storage values (a given `access_token` wins over `signedIn`). */
  storage?: Record<string, string>;
}

let seedCount = 0;

export class AppDriver {
  /** Every console message of the page, as "type: text", across reloads. */
  readonly console: string[] = [];

  constructor(
    readonly page: Page,
    /** The page's origin, e.g. "http://127.0.0.1:41234". */
    readonly origin: string,
    private readonly fake: FakeServer,
  ) {
    page.on("console", (message) => this.console.push(`${message.type()}: ${message.text()}`));
  }

  /** Seeds local storage before the page's first script (once: a reload keeps what the page stored
   * since), then loads `path`. */
  async open(path = "/", options: OpenOptions = {}): Promise<void> {
    const values: Record<string, string> = {};
    const baseUrl = options.baseUrl === undefined ? this.fake.url : options.baseUrl;
    if (baseUrl !== null) values.apiBaseUrl = baseUrl;
    if (options.signedIn) values.access_token = DEFAULT_TOKEN;
    Object.assign(values, options.storage);
    const marker = `__querrin_seeded_${++seedCount}`;
    await this.page.addInitScript(
      ({ origin, marker, values }) => {
        if (location.origin !== origin || sessionStorage.getItem(marker)) return;
        for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
        sessionStorage.setItem(marker, "1");
      },
      { origin: this.origin, marker, values },
    );
    await this.page.goto(this.origin + path);
  }

  /** The page's local storage now. */
  storage(): Promise<Record<string, string>> {
    return this.page.evaluate(() => ({ ...localStorage }));
  }

  /** The path of the page's address (without origin and query). */
  path(): string {
    return new URL(this.page.url()).pathname;
  }

  /** Console messages containing `text`. */
  consoleWith(text: string): string[] {
    return this.console.filter((line) => line.includes(text));
  }
}
