// The question that precedes every restart: confirmed or declined (closing the box declines).
import { ElMessageBox } from "element-plus";

export async function askToRestart(message: string, t: (key: string) => string): Promise<boolean> {
  try {
    await ElMessageBox.confirm(message, t("search.restartConfirmation"), {
      type: "warning",
      confirmButtonText: t("settings.restart"),
      cancelButtonText: t("search.cancel"),
    });
    return true;
  } catch {
    return false;
  }
}
