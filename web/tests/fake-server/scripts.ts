// Per-endpoint scripted behaviour that tests set and the server consults for every request.
import type { Behaviour } from "./types";

interface Script {
  method: string;
  /** An exact decoded path, or a raw-path prefix when it ends with "*". */
  path: string;
  behaviour: Behaviour;
  remaining: number;
}

export class Scripts {
  private scripts: Script[] = [];

  /** The newest script for a method and path wins over older ones. */
  set(method: string, path: string, behaviour: Behaviour): void {
    this.scripts.unshift({
      method: method.toUpperCase(),
      path,
      behaviour,
      remaining: behaviour.times ?? Infinity,
    });
  }

  clear(): void {
    this.scripts = [];
  }

  /** The behaviour for this request, counting it against a limited script. */
  take(method: string, path: string, rawPath: string): Behaviour | undefined {
    const script = this.scripts.find(
      (s) =>
        s.method === method &&
        (s.path.endsWith("*") ? rawPath.startsWith(s.path.slice(0, -1)) : s.path === path),
    );
    if (!script) return undefined;
    if (--script.remaining <= 0) this.scripts = this.scripts.filter((s) => s !== script);
    return script.behaviour;
  }
}
