// The settings cards' transient messages, kept behind one function so that their logic can be run
// without a page.
import { ElMessage } from "element-plus";

export type ToastKind = "success" | "warning" | "error";
export type Notify = (kind: ToastKind, text: string) => void;

export const showToast: Notify = (kind, text) => ElMessage({ type: kind, message: text });
