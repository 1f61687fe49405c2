// Runs axe-core in a page and keeps the findings that count against the project: critical and
// serious ones, less those the allow-list puts down to the component library's own markup.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "@playwright/test";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

export interface Finding {
  rule: string;
  impact: string;
  target: string;
  html: string;
  /** axe's own account, with the colours it measured. */
  summary: string;
}

interface Allowed {
  rule: string;
  /** The library's element the finding lies in. */
  within: string;
  reason: string;
}

/** Findings inside the component library's markup, which the project does not draw itself. */
export const LIBRARY_FINDINGS: readonly Allowed[] = [
  {
    rule: "color-contrast",
    within: ".el-button, .el-tag, .el-checkbox, .el-radio, .el-switch, .el-select, .el-message",
    reason:
      "Element Plus's own theme: white on its primary, success and danger buttons, the pale tag, " +
      "check box, switch and placeholder colours. The project keeps the library's theme unchanged.",
  },
  {
    rule: "color-contrast",
    within: ".el-alert--error",
    reason:
      "Element Plus's light error alert: its red title and description on its pale red ground, " +
      "which the preview's failure notice uses as it is.",
  },
];

/** An element marked with this attribute narrows the audit to itself (an open dialog, whose page
 * has its own audit). */
export const AUDIT_SCOPE = "data-audit-scope";

export async function auditPage(page: Page): Promise<Finding[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ content: axeSource });
  return page.evaluate(
    async ({ allowed, scopeAttribute }) => {
      interface AxeNode {
        target: string[];
        html: string;
        failureSummary?: string;
      }
      interface AxeRun {
        run(
          context: Element | Document,
          options: object,
        ): Promise<{ violations: { id: string; impact: string | null; nodes: AxeNode[] }[] }>;
      }
      const axe = (window as unknown as { axe: AxeRun }).axe;
      const scope = document.querySelector(`[${scopeAttribute}]`);
      const { violations } = await axe.run(scope ?? document, { resultTypes: ["violations"] });
      const inLibrary = (rule: string, node: AxeNode) => {
        const element = document.querySelector(node.target.join(" "));
        return allowed.some((entry) => entry.rule === rule && element?.closest(entry.within));
      };
      return violations
        .filter((violation) => violation.impact === "critical" || violation.impact === "serious")
        .flatMap((violation) =>
          violation.nodes
            .filter((node) => !inLibrary(violation.id, node))
            .map((node) => ({
              rule: violation.id,
              impact: violation.impact ?? "",
              target: node.target.join(" "),
              html: node.html,
              summary: node.failureSummary ?? "",
            })),
        );
    },
    { allowed: LIBRARY_FINDINGS, scopeAttribute: AUDIT_SCOPE },
  );
}
