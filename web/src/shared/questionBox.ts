// The warning question before a deletion, a restart or a reset: true on Confirm, false when declined
// or closed. The box's Confirm button takes Enter only while it holds the focus, and a menu that
// closes as the box opens can hand the focus back to the box itself, where Enter did nothing; there
// it confirms too.
import { ElMessageBox } from "element-plus";

export interface QuestionButtons {
  confirm: string;
  cancel: string;
}

export async function askQuestion(
  message: string,
  title: string,
  buttons: QuestionButtons,
): Promise<boolean> {
  const answer = ElMessageBox.confirm(message, title, {
    type: "warning",
    confirmButtonText: buttons.confirm,
    cancelButtonText: buttons.cancel,
  });
  // The box is in the document once `confirm` returns; the newest one is this question's.
  const box = [...document.querySelectorAll<HTMLElement>(".el-message-box")].at(-1);
  box?.addEventListener("keydown", (event) => {
    if (event.key !== "Enter" || event.target !== box) return;
    event.preventDefault();
    box.querySelector<HTMLElement>(".el-message-box__btns .el-button--primary")?.click();
  });
  try {
    await answer;
    return true;
  } catch {
    return false;
  }
}
