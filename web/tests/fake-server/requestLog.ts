// What the page sent, in arrival order, for tests to inspect.
import type { LoggedRequest } from "./types";

type Predicate = (entry: LoggedRequest) => boolean;

export class RequestLog {
  private entries: LoggedRequest[] = [];
  private waiters: { predicate: Predicate; resolve: (entry: LoggedRequest) => void }[] = [];
  private seq = 0;

  add(entry: Omit<LoggedRequest, "seq">): LoggedRequest {
    const logged: LoggedRequest = { ...entry, seq: ++this.seq };
    this.entries.push(logged);
    this.waiters = this.waiters.filter((waiter) => {
      if (!waiter.predicate(logged)) return true;
      waiter.resolve(logged);
      return false;
    });
    return logged;
  }

  all(): LoggedRequest[] {
    return [...this.entries];
  }

  /** Entries for one method and decoded path (preflights are method "OPTIONS"). */
  of(method: string, path: string): LoggedRequest[] {
    return this.entries.filter((entry) => entry.method === method && entry.path === path);
  }

  clear(): void {
    this.entries = [];
  }

  /** Resolves with the first entry, already logged or still to come, that matches. */
  waitFor(predicate: Predicate): Promise<LoggedRequest> {
    const found = this.entries.find(predicate);
    if (found) return Promise.resolve(found);
    return new Promise((resolve) => this.waiters.push({ predicate, resolve }));
  }
}
