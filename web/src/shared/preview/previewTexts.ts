/** The dialog's own labels; it does not use the message catalogue. */
const TEXTS = {
  download: { en: "Download", zh: "下载" },
  close: { en: "Close", zh: "关闭" },
  unsupportedFormat: { en: "Unsupported file format", zh: "不支持的文件格式" },
  pictureTooLarge: { en: "The picture is too large to preview", zh: "图片过大，无法预览" },
  previewError: { en: "Preview failed", zh: "预览失败" },
  downloadFile: { en: "Download File", zh: "下载文件" },
  previewOf: { en: "Preview: ", zh: "预览: " },
} as const;

export type PreviewTextKey = keyof typeof TEXTS;

/** Label in the application's language; any language other than "zh" and "en" shows the key. */
export function previewText(locale: string, key: PreviewTextKey): string {
  return locale === "zh" || locale === "en" ? TEXTS[key][locale] : key;
}
