/** The application frame marks the dark theme with this class on the html element. */
export function isDarkTheme(): boolean {
  return document.documentElement.classList.contains("dark");
}

/** Calls `onChange` with the new state whenever the dark theme is switched on or off. */
export function watchTheme(initial: boolean, onChange: (dark: boolean) => void): () => void {
  let dark = initial;
  const observer = new MutationObserver(() => {
    const now = isDarkTheme();
    if (now === dark) return;
    dark = now;
    onChange(now);
  });
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ["class"] });
  return () => observer.disconnect();
}
