// Form changes made by shortcut keys; the view saves them as the matching form controls do.

/** The plugin list with `plugin` removed when present, else appended at the end. */
export function toggledPlugin(plugins: readonly string[], plugin: string): string[] {
  return plugins.includes(plugin) ? plugins.filter((p) => p !== plugin) : [...plugins, plugin];
}

/** Folders and files, then folders only, then files only, then around again. */
export function cycledKind(kind: number): number {
  return (kind + 1) % 3;
}
