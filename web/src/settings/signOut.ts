// The settings view's own sign-out: the same keys as the frame's, then the sign-in page.
import type { Router } from "vue-router";
import { forgetSession } from "@/app/session";

export async function signOutToLogin(router: Router): Promise<void> {
  forgetSession();
  await router.push("/login");
}
