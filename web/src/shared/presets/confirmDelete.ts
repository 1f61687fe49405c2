// The warning question before a preset is deleted; declining ends it without a message.

import { ElMessage, ElMessageBox } from "element-plus";
import { i18n } from "@/locales";
import type { SearchPreset } from "./presetTypes";

export async function confirmAndDeletePreset(
  preset: SearchPreset,
  deletePreset: (id: string) => void,
): Promise<void> {
  const t = i18n.global.t;
  try {
    await ElMessageBox.confirm(t("preset.confirmDelete", { name: preset.name }), t("common.confirm"), {
      type: "warning",
      confirmButtonText: t("common.confirm"),
      cancelButtonText: t("common.cancel"),
    });
  } catch {
    return;
  }
  deletePreset(preset.id);
  ElMessage.success(t("preset.deleted"));
}
