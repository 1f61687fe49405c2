// The restart as the cards run it: the current token, and the success toast on a 2xx reply.
import { ElMessage } from "element-plus";
import { storedToken } from "@/app/api";
import { requestServerRestart } from "./serverRestart";

export function restartServerAndClient(
  baseUrl: string,
  t: (key: string) => string,
  token: string = storedToken(),
): Promise<void> {
  return requestServerRestart({
    baseUrl,
    token,
    onInitiated: () => ElMessage.success(t("search.serverRestartInitiated")),
  });
}
