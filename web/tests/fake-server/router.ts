// The routes that the endpoint modules registered.
import type { EndpointHandler, EndpointRegistry } from "./types";

export class Routes implements EndpointRegistry {
  private exact = new Map<string, EndpointHandler>();
  private prefixes: { method: string; prefix: string; handler: EndpointHandler }[] = [];

  route(method: string, path: string, handler: EndpointHandler): void {
    const key = `${method.toUpperCase()} ${path}`;
    if (this.exact.has(key)) throw new Error(`fake-server route registered twice: ${key}`);
    this.exact.set(key, handler);
  }

  prefix(method: string, prefix: string, handler: EndpointHandler): void {
    this.prefixes.push({ method: method.toUpperCase(), prefix, handler });
  }

  find(method: string, path: string, rawPath: string): EndpointHandler | undefined {
    return (
      this.exact.get(`${method} ${path}`) ??
      this.prefixes.find((p) => p.method === method && rawPath.startsWith(p.prefix))?.handler
    );
  }

  /** Whether any method is served at this path (to tell 405 from 404). */
  knows(path: string, rawPath: string): boolean {
    return (
      [...this.exact.keys()].some((key) => key.slice(key.indexOf(" ") + 1) === path) ||
      this.prefixes.some((p) => rawPath.startsWith(p.prefix))
    );
  }
}
