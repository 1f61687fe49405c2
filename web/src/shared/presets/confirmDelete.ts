// The warning question before a preset is deleted; declining ends it without a message.

import { ElMessage } from "element-plus";
import { i18n } from "@/locales";
import { askQuestion } from "@/shared/questionBox";
import { reportNotSaved } from "@/shared/stored/storageWrite";
import type { SearchPreset } from "./presetTypes";

export async function confirmAndDeletePreset(
  preset: SearchPreset,
  deletePreset: (id: string) => boolean,
): Promise<void> {
  const t = i18n.global.t;
  const buttons = { confirm: t("common.confirm"), cancel: t("common.cancel") };
  if (!(await askQuestion(t("preset.confirmDelete", { name: preset.name }), t("common.confirm"), buttons))) {
    return;
  }
  if (deletePreset(preset.id)) ElMessage.success(t("preset.deleted"));
  else reportNotSaved();
}
