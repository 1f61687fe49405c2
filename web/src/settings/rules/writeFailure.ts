// What a refused POST /api/write_rules becomes: the status line's text and whether the user is
// signed out. The sign-out follows the status alone (401, or a 400 without an `error` text), never
// the wording of a server's text.

export interface WriteFailure {
  text: string;
  signsOut: boolean;
}

export interface WriteFailureTexts {
  /** The text of a refused session. */
  sessionRefused: string;
  /** The prefix of status texts. */
  error: string;
}

async function errorTextOf(response: Response): Promise<string> {
  try {
    const body: unknown = await response.json();
    const error = typeof body === "object" && body !== null ? (body as { error?: unknown }).error : undefined;
    return typeof error === "string" ? error : "";
  } catch {
    return "";
  }
}

export async function writeFailureOf(response: Response, texts: WriteFailureTexts): Promise<WriteFailure> {
  if (response.status === 401) return { text: texts.sessionRefused, signsOut: true };
  if (response.status === 400) {
    const error = await errorTextOf(response);
    return error === "" ? { text: texts.sessionRefused, signsOut: true } : { text: error, signsOut: false };
  }
  return { text: `${texts.error}: ${response.status} ${response.statusText}`, signsOut: false };
}
