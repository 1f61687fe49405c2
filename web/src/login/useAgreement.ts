// The per-server user agreement: fetched for the URL in the field, shown until accepted, and
// remembered under the URL whose agreement was shown.

import { computed, ref } from "vue";
import { reportNotSaved, writeStored } from "@/shared/stored/storageWrite";
import { sanitizeAgreement } from "./agreementHtml";
import { fetchAgreement as fetchAgreementHtml, SIGN_IN_CALL_TIMEOUT_MS, withinTime } from "./signInRequests";

export const AGREEMENT_KEY_PREFIX = "agreement_accepted_";

/** The key is the URL text as typed: another spelling of the same server asks again. */
export const agreementKey = (url: string) => AGREEMENT_KEY_PREFIX + url;

export interface AgreementDeps {
  currentUrl: () => string;
  t: (key: string) => string;
  warn: (text: string) => void;
  success: (text: string) => void;
  fetchAgreement?: (url: string) => Promise<string | null>;
  storage?: Storage;
}

export function useAgreement(deps: AgreementDeps) {
  const storage = deps.storage ?? localStorage;
  // Bounded: a sign-in waits for this call, and a server that never answers must not hold it.
  const fetchAgreement =
    deps.fetchAgreement ??
    ((url: string) => withinTime(SIGN_IN_CALL_TIMEOUT_MS, (fetchImpl) => fetchAgreementHtml(url, fetchImpl)));
  const showAgreement = ref(false);
  const agreementContent = ref("");
  const loads = ref(0);
  const agreementLoading = computed(() => loads.value > 0);

  let shownFor = "";
  let inflight: { url: string; done: Promise<void> } | null = null;
  let waitingForAcceptance: Array<() => void> = [];

  const isAccepted = (url: string) => Boolean(storage.getItem(agreementKey(url)));

  async function load(url: string) {
    loads.value++;
    try {
      const html = await fetchAgreement(url);
      // The field has moved on to another server: this agreement is no longer the one to ask for.
      if (deps.currentUrl() !== url || html === null) return;
      agreementContent.value = sanitizeAgreement(html);
      shownFor = url;
      showAgreement.value = true;
    } catch (error) {
      if (deps.currentUrl() !== url) return;
      console.warn("Failed to load user agreement:", error);
      deps.warn(deps.t("login.agreementLoadFailed"));
    } finally {
      loads.value--;
    }
  }

  /** Shows the agreement of the field's server unless it was accepted or is already shown. */
  function checkAgreement(): Promise<void> {
    const url = deps.currentUrl();
    if (!url || isAccepted(url)) return Promise.resolve();
    if (showAgreement.value && shownFor === url) return Promise.resolve();
    if (inflight?.url === url) return inflight.done;
    const done = load(url).finally(() => {
      if (inflight?.done === done) inflight = null;
    });
    inflight = { url, done };
    return done;
  }

  function acceptAgreement() {
    const kept = !shownFor || writeStored(storage, agreementKey(shownFor), "true");
    shownFor = "";
    showAgreement.value = false;
    // Accepted for this page either way; a refused write means the question comes again next time.
    if (kept) deps.success(deps.t("login.agreementAccepted"));
    else reportNotSaved();
    const waiting = waitingForAcceptance;
    waitingForAcceptance = [];
    waiting.forEach((resume) => resume());
  }

  /**
   * Before a sign-in: asks for the agreement of the field's server when it is not yet accepted, and
   * resolves once it has been accepted. A server without an agreement, or one whose agreement
   * cannot be loaded, does not hold the sign-in back.
   */
  async function agreementSettled(): Promise<void> {
    await checkAgreement();
    if (!showAgreement.value) return;
    await new Promise<void>((resume) => waitingForAcceptance.push(resume));
  }

  return {
    showAgreement,
    agreementContent,
    agreementLoading,
    checkAgreement,
    acceptAgreement,
    agreementSettled,
  };
}
