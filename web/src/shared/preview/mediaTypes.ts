/** Media type announced for the player's source, by extension. */
const MEDIA_TYPES: Record<string, string> = {
  mp4: "video/mp4",
  webm: "video/webm",
  ogg: "video/ogg",
  ogv: "video/ogg",
  avi: "video/avi",
  mov: "video/quicktime",
  wmv: "video/x-ms-wmv",
  flv: "video/x-flv",
  mkv: "video/x-matroska",
  m4v: "video/mp4",
  "3gp": "video/3gpp",
  f4v: "video/x-f4v",
  mp3: "audio/mpeg",
  wav: "audio/wav",
  flac: "audio/flac",
  aac: "audio/aac",
  m4a: "audio/mp4",
  oga: "audio/ogg",
  wma: "audio/x-ms-wma",
};

export const MEDIA_EXTENSIONS: readonly string[] = Object.keys(MEDIA_TYPES);

export function mediaTypeFor(ext: string): string | undefined {
  return MEDIA_TYPES[ext];
}
