// Hands a generated file to the web view as a download: a temporary object URL behind a link that is
// clicked once and removed; the URL is released at once. The host saves it like every download, under
// a free name of its own when the name is taken, and tells the page when it saved nothing.

export function saveBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  try {
    const link = document.createElement("a");
    link.href = url;
    link.download = fileName;
    link.style.display = "none";
    document.body.appendChild(link);
    link.click();
    link.remove();
  } finally {
    URL.revokeObjectURL(url);
  }
}

export function saveTextFile(text: string, fileName: string, type: string): void {
  saveBlob(new Blob([text], { type }), fileName);
}
