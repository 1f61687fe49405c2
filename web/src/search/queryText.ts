// The server reads query operators as tokens; typed operators are rewritten
// into them unless the user writes server expressions directly.

const separatorRun = /\s+|&/gu;

export function transformQueryText(text: string, advancedExpression: boolean): string {
  if (advancedExpression || text === "") return text;
  return text
    .trim()
    .replace(separatorRun, "<and>")
    .replaceAll("|", "<or>")
    .replaceAll("!", "<not>")
    .replaceAll("(", "<left>")
    .replaceAll(")", "<right>");
}
