// Light or dark theme: Element Plus switches its own colours on the class "dark" of the html element.
// Only "dark" stored reads as dark: any other stored text, as light.
import { reportNotSaved, writeStored } from "@/shared/stored/storageWrite";

export const THEME_KEY = "theme";

export function storedDarkMode(): boolean {
  return localStorage.getItem(THEME_KEY) === "dark";
}

export function showDarkMode(dark: boolean): void {
  document.documentElement.classList.toggle("dark", dark);
}

export function saveDarkMode(dark: boolean): void {
  showDarkMode(dark);
  if (!writeStored(localStorage, THEME_KEY, dark ? "dark" : "light")) reportNotSaved();
}
