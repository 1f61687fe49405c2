// The question that precedes every restart: confirmed or declined (closing the box declines).
import { askQuestion } from "@/shared/questionBox";

export function askToRestart(message: string, t: (key: string) => string): Promise<boolean> {
  return askQuestion(message, t("search.restartConfirmation"), {
    confirm: t("settings.restart"),
    cancel: t("search.cancel"),
  });
}
