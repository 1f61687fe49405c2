// The quick launcher's own two-language dictionary; the view does not use the message catalogue.

const TEXTS = {
  searchContent: { en: "Search Content", zh: "搜索内容" },
  searchContentPlaceholder: { en: "Enter search content", zh: "请输入搜索内容" },
  contentPlugin: { en: "Content Plugin", zh: "内容插件" },
  reset: { en: "Reset", zh: "重置" },
  total: { en: "Total", zh: "总数" },
  name: { en: "Name", zh: "名称" },
  server: { en: "Server", zh: "服务器" },
  fullPath: { en: "Full Path", zh: "完整路径" },
  size: { en: "Size", zh: "大小" },
  modified: { en: "Modified", zh: "修改时间" },
  extensions: { en: "Extensions", zh: "扩展名" },
  open: { en: "Open", zh: "打开" },
  openAsAdmin: { en: "Open as Admin", zh: "以管理员身份打开" },
  showInFolder: { en: "Show in Folder", zh: "在文件夹中显示" },
  download: { en: "Download", zh: "下载" },
  preview: { en: "Preview", zh: "预览" },
  copyMetaData: { en: "Copy Meta Data", zh: "复制元数据" },
  copy: { en: "Copy", zh: "复制" },
  cut: { en: "Cut", zh: "剪切" },
  locateRequestSent: { en: "Locate request sent", zh: "定位请求已发送" },
  locateFailed: { en: "Locate failed", zh: "定位失败" },
  metaDataCopied: { en: "Meta Data copied to clipboard", zh: "元数据已复制到剪贴板" },
  metaDataCopyFailed: { en: "Failed to copy Meta Data", zh: "复制元数据失败" },
  enterFolder: { en: "Search in current folder", zh: "在当前文件夹中搜索" },
  enterParentFolder: { en: "Enter Parent Folder", zh: "进入上级文件夹" },
  base: { en: "Base", zh: "基础" },
  pinyin: { en: "Pinyin", zh: "拼音" },
  pinyinFirstLetter: { en: "Pinyin First Letter", zh: "拼音首字母" },
  kind: { en: "Kind", zh: "类型" },
  kindPlaceholder: { en: "Select kind", zh: "选择类型" },
  folderAndFile: { en: "Folder and File", zh: "文件夹和文件" },
  folder: { en: "Folder", zh: "文件夹" },
  file: { en: "File", zh: "文件" },
  pageSize: { en: "Page Size", zh: "每页条数" },
  pageSelection: { en: "Page Selection", zh: "页内选择" },
  fontSize: { en: "Font Size", zh: "字体大小" },
  rowHeight: { en: "Row Height", zh: "行高" },
  loadIcons: { en: "Load Icons", zh: "加载图标" },
  yes: { en: "Yes", zh: "是" },
  no: { en: "No", zh: "否" },
  searchFailed: { en: "Search failed", zh: "搜索失败" },
  downloadFailed: { en: "Download failed", zh: "下载失败" },
  runAsAdminFailed: { en: "Run as Admin failed", zh: "以管理员身份运行失败" },
  runFailed: { en: "Run failed", zh: "运行失败" },
  runningAsAdmin: { en: "Running as admin", zh: "正在以管理员身份运行" },
  running: { en: "Running", zh: "正在运行" },
  adminOpenUnixWarning: {
    en: "Note: On macOS/Linux, non-executable files may open as normal user due to OS limitations.",
    zh: "注意：在 macOS/Linux 上，受系统限制，非可执行文件可能以普通用户身份打开。",
  },
  export: { en: "Export", zh: "导出" },
  cancel: { en: "Cancel", zh: "取消" },
  exportSuccess: { en: "Export successful", zh: "导出成功" },
  exportFailed: { en: "Export failed", zh: "导出失败" },
  exportHeaderName: { en: "Name", zh: "名称" },
  exportHeaderServer: { en: "Server", zh: "服务器" },
  exportHeaderExt: { en: "Extension", zh: "扩展名" },
  exportHeaderFullPath: { en: "Full Path", zh: "完整路径" },
  exportHeaderSize: { en: "Size", zh: "大小" },
  exportHeaderModified: { en: "Modified", zh: "修改时间" },
} as const;

export type QuickLauncherTextKey = keyof typeof TEXTS;

export const QUICK_LAUNCHER_TEXT_KEYS = Object.keys(TEXTS) as QuickLauncherTextKey[];

/** The text of `locale`, else the English one, else the key itself. */
export function quickLauncherText(locale: string, key: string): string {
  if (!Object.hasOwn(TEXTS, key)) return key;
  const entry: Record<string, string> = TEXTS[key as QuickLauncherTextKey];
  return Object.hasOwn(entry, locale) ? entry[locale] : entry.en;
}
