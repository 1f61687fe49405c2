// The launcher panel's own two-language dictionary; the panel does not use the message catalogue.

import { viewTextLookup } from "@/shared/viewTexts";

const TEXTS = {
  searchPlaceholder: { en: "Search launcher items...", zh: "搜索启动项..." },
  groupPlaceholder: { en: "Select group", zh: "选择分组" },
  allGroups: { en: "All Groups", zh: "全部分组" },
  enterEdit: { en: "Edit Mode", zh: "编辑模式" },
  exitEdit: { en: "Exit Edit", zh: "退出编辑" },
  addGroup: { en: "Add Group", zh: "添加分组" },
  addItem: { en: "Add Item", zh: "添加项目" },
  deleteGroup: { en: "Delete Group", zh: "删除分组" },
  clearAll: { en: "Clear All", zh: "清空全部" },
  manualInput: { en: "Manual Input", zh: "手动输入" },
  emptyStateText: { en: "No launcher items yet", zh: "暂无启动项" },
  emptyHintText: { en: 'Click "Add Item" button to get started', zh: "点击“添加项目”按钮开始" },
  edit: { en: "Edit", zh: "编辑" },
  open: { en: "Open", zh: "打开" },
  openAsAdmin: { en: "Open as Admin", zh: "以管理员身份打开" },
  showInFolder: { en: "Show in Folder", zh: "在文件夹中显示" },
  copyPath: { en: "Copy Path", zh: "复制路径" },
  copy: { en: "Copy", zh: "复制" },
  cut: { en: "Cut", zh: "剪切" },
  preview: { en: "Preview", zh: "预览" },
  setPath: { en: "Set Path", zh: "设置路径" },
  remove: { en: "Remove", zh: "移除" },
  editGroup: { en: "Edit Group", zh: "编辑分组" },
  groupName: { en: "Group Name", zh: "分组名称" },
  filePath: { en: "File Path", zh: "文件路径" },
  targetGroup: { en: "Target Group", zh: "目标分组" },
  pathPlaceholder: { en: "Enter full file path", zh: "输入完整文件路径" },
  pathExamplesText: { en: "Path examples:", zh: "路径示例：" },
  cancel: { en: "Cancel", zh: "取消" },
  confirm: { en: "Confirm", zh: "确认" },
  defaultGroup: { en: "Default Group", zh: "默认分组" },
  confirmClearAll: {
    en: "Are you sure you want to clear all launcher items?",
    zh: "确定要清空所有启动项吗？",
  },
  confirmDeleteGroup: {
    en: "Are you sure you want to delete this group? Items in this group will be deleted.",
    zh: "确定要删除此分组吗？分组中的项目将被删除。",
  },
  itemAdded: { en: "Item added to launcher", zh: "已添加到启动器" },
  itemRemoved: { en: "Item removed from launcher", zh: "已从启动器移除" },
  groupAdded: { en: "Group added", zh: "分组已添加" },
  groupUpdated: { en: "Group updated", zh: "分组已更新" },
  groupDeleted: { en: "Group deleted", zh: "分组已删除" },
  pathCopied: { en: "Path copied to clipboard", zh: "路径已复制到剪贴板" },
  runFailed: { en: "Run failed", zh: "运行失败" },
  runAsAdminFailed: { en: "Run as Admin failed", zh: "以管理员身份运行失败" },
  running: { en: "Running", zh: "正在运行" },
  runningAsAdmin: { en: "Running as admin", zh: "正在以管理员身份运行" },
  adminOpenUnixWarning: {
    en: "Note: On macOS/Linux, non-executable files may open as normal user due to OS limitations.",
    zh: "注意：在 macOS/Linux 上，受系统限制，非可执行文件可能以普通用户身份打开。",
  },
  syncFailed: { en: "Failed to sync to server", zh: "同步到服务器失败" },
  loadFailed: { en: "Failed to load data from server", zh: "从服务器加载数据失败" },
  reload: { en: "Reload", zh: "重新加载" },
  moreNotShown: { en: "{count} more not shown", zh: "另有 {count} 项未显示" },
  pathRequired: { en: "Please enter file path", zh: "请输入文件路径" },
  needsPathText: { en: "Needs path", zh: "需要路径" },
  pathUpdated: { en: "Path updated", zh: "路径已更新" },
  editHint: { en: "Drag icons to reorder", zh: "拖动图标以排序" },
  crossGroupDragHint: { en: "Drag icons between groups to reorder", zh: "在分组之间拖动图标以排序" },
  confirmRemoveItem: { en: 'Are you sure you want to delete "{name}"?', zh: "确定要删除“{name}”吗？" },
  positionUpdated: { en: "Position updated", zh: "位置已更新" },
  positionUpdateFailed: { en: "Failed to update position", zh: "位置更新失败" },
  pleaseSetFullPath: { en: "Please set full file path first", zh: "请先设置完整文件路径" },
  locateRequestSent: { en: "Locate request sent", zh: "定位请求已发送" },
  locateFailed: { en: "Locate failed", zh: "定位失败" },
} as const;

export type LauncherTextKey = keyof typeof TEXTS;

/** The text of `locale`, else the English one, else the key itself. */
export const launcherText = viewTextLookup(TEXTS);

/** Puts `name` where the text says "{name}", exactly as typed: no replacement patterns apply. */
export function withName(text: string, name: string): string {
  return text.split("{name}").join(name);
}
