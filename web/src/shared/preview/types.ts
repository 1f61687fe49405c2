/** What a view hands to the preview dialog: one file of one server. */
export interface FileInfo {
  name: string;
  full_path: string;
  /** The owning server; "local" is the server the client is signed in to. */
  server_name: string;
  folder: boolean;
  /** Bytes, when the row says: a picture larger than its bound is not drawn. */
  size?: number;
}

export type PreviewType =
  | "image"
  | "office-docx"
  | "office-excel"
  | "office-pptx"
  | "office-pdf"
  | "markdown"
  | "html"
  | "video"
  | "code"
  | "text"
  | "unsupported";
