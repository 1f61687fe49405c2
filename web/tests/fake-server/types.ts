// Shapes shared by the fake server's core and its endpoint modules.
import type { IncomingHttpHeaders } from "node:http";
import type { Corpus } from "./corpus";

/** One request as an endpoint sees it. */
export interface FakeRequest {
  method: string;
  /** Path as sent, percent-escapes kept (e.g. "/api/download/D%3A%5Ca.txt"). */
  rawPath: string;
  /** `rawPath` with percent-escapes decoded. */
  path: string;
  query: URLSearchParams;
  headers: IncomingHttpHeaders;
  rawBody: string;
  /** The body parsed as JSON; throws on a body that is not JSON. */
  json<T = unknown>(): T;
}

/** What an endpoint answers. A `json` value is serialised; `text` is sent as it is. */
export interface FakeReply {
  status?: number;
  json?: unknown;
  text?: string;
  bytes?: Uint8Array;
  headers?: Record<string, string>;
}

/** Mutable state of one fake server that every endpoint module shares. */
export interface FakeState {
  /** What `/api/ver` reports. */
  version: string;
  /** Tokens the server accepts in `Authorization` (header or query). */
  tokens: Set<string>;
  /** The rows every search endpoint draws from. */
  corpus: Corpus;
  /** Room for endpoint modules to keep their own state, under a key of their choosing. */
  extra: Map<string, unknown>;
}

export interface EndpointContext {
  state: FakeState;
  /** True when the request carries an accepted token in the `Authorization` header. */
  authorized(request: FakeRequest): boolean;
}

export type EndpointHandler = (
  request: FakeRequest,
  context: EndpointContext,
) => FakeReply | Promise<FakeReply>;

export interface EndpointRegistry {
  /** Answers `method` requests whose decoded path equals `path`. */
  route(method: string, path: string, handler: EndpointHandler): void;
  /** Answers `method` requests whose raw path starts with `prefix` (e.g. "/api/download/"). */
  prefix(method: string, prefix: string, handler: EndpointHandler): void;
}

/** Every module in `endpoints/` exports `register` and adds its routes with it. */
export type RegisterEndpoints = (registry: EndpointRegistry) => void;

/** Scripted behaviour that replaces or delays an endpoint's own answer. */
export interface Behaviour {
  /** "reply" (default) answers; "hang" never answers; "stall" sends the head and part of the body and
   * never finishes it; "cut" announces the whole body's length, sends half of it and closes the
   * connection; "drop" closes the connection without any reply. */
  mode?: "reply" | "hang" | "stall" | "cut" | "drop";
  /** Waits this long before doing anything else. */
  delayMs?: number;
  /** With `status` or `body` set, the endpoint itself is not run. */
  status?: number;
  /** A string goes out as it is, anything else as JSON. */
  body?: unknown;
  headers?: Record<string, string>;
  /** Answers 302 to a page of the fake's gateway: "json" answers `{}`, "html" a sign-in page, both
   * with status 200, as a gateway in front of the server might. */
  redirect?: "json" | "html";
  /** Applies to this many matching requests only, then the script is gone. */
  times?: number;
  /** After the delay, a request whose client has gone away (an aborted fetch) is dropped unanswered
   * and unprocessed, as a server that abandons such requests would. */
  dropAbandoned?: boolean;
}

export interface LoggedRequest {
  seq: number;
  method: string;
  rawPath: string;
  path: string;
  /** The query as sent, without "?". */
  search: string;
  query: [string, string][];
  headers: IncomingHttpHeaders;
  rawBody: string;
  /** How the reply ended once the connection let go of it: sent whole, or cut off (the client went away). */
  ended?: "finished" | "failed";
}
