// The manager's time column: local time, "2024-03-05 09:07" in Chinese, "03/05/2024 09:07" otherwise.

const pad = (n: number) => String(n).padStart(2, "0");

export function formatPresetTime(ms: number, language: string): string {
  const d = new Date(ms);
  const time = `${pad(d.getHours())}:${pad(d.getMinutes())}`;
  if (language === "zh") return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${time}`;
  return `${pad(d.getMonth() + 1)}/${pad(d.getDate())}/${d.getFullYear()} ${time}`;
}
