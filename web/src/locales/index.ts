// The message catalogue: one translator for templates ($t) and for code outside components.
import { ElMessage } from "element-plus";
import { createI18n } from "vue-i18n";
import en, { type MessageSchema } from "./en";
import zh from "./zh";

export const LOCALE_KEY = "locale";
export const DEFAULT_LOCALE = "zh";

/** A language code as a language switch could have stored it: a language tag ("en", "zh-CN"). */
const LANGUAGE_TAG = /^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8}){0,3}$/;

/** The stored language code, or the default when none, an empty one, or a text that is no language
 * tag is stored. Unknown codes are kept: the fallback language then supplies every text. */
export function storedLocale(storage: Pick<Storage, "getItem"> = localStorage): string {
  const stored = storage.getItem(LOCALE_KEY) ?? "";
  return LANGUAGE_TAG.test(stored) ? stored : DEFAULT_LOCALE;
}

/** The language a switch goes to: English from Chinese, Chinese from anything else. */
export function toggledLocale(current: string): string {
  return current === "zh" ? "en" : "zh";
}

export function createCatalogue(locale: string) {
  return createI18n<[MessageSchema], string, false>({
    legacy: false,
    globalInjection: true,
    locale,
    fallbackLocale: DEFAULT_LOCALE,
    messages: { en, zh },
    // A missing key shows the key itself; warning about each one would only flood the console.
    missingWarn: false,
    fallbackWarn: false,
  });
}

export const i18n = createCatalogue(storedLocale());

export function currentLocale(): string {
  return i18n.global.locale.value;
}

/** Switches every text shown through the translator at once and remembers the choice. */
export function setLocale(code: string): void {
  i18n.global.locale.value = code;
  try {
    localStorage.setItem(LOCALE_KEY, code);
  } catch (error) {
    console.error("Failed to save locale:", error);
    ElMessage.error(i18n.global.t("common.notSaved"));
  }
}
