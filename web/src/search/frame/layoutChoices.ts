// The footer's three layout choices of a result view: page size, font size and row height. Each
// takes a typed-in value too, read as a whole number within its bounds, and stores it under the
// view's own key; a new page size searches again from the first page.

import type { Ref } from "vue";
import {
  FONT_SIZE_BOUNDS,
  FONT_SIZE_CHOICES,
  PAGE_SIZE_BOUNDS,
  PAGE_SIZE_CHOICES,
  ROW_HEIGHT_BOUNDS,
  ROW_HEIGHT_CHOICES,
  clampLayoutValue,
} from "../layoutPrefs";

export type LayoutTextKey = "pageSize" | "fontSize" | "rowHeight";

/** The footer's texts: each view gives them from its own namespace or dictionary. */
export type FooterTextKey = LayoutTextKey | "total" | "pageSelection";
export type FooterTexts = Record<FooterTextKey, string> & { export?: string; cancel?: string };
const FOOTER_TEXT_KEYS: readonly FooterTextKey[] = [
  "total",
  "pageSelection",
  "pageSize",
  "fontSize",
  "rowHeight",
];

export function footerTextsOf(text: (key: FooterTextKey) => string): FooterTexts {
  return Object.fromEntries(FOOTER_TEXT_KEYS.map((key) => [key, text(key)])) as FooterTexts;
}

export interface LayoutChoice {
  textKey: LayoutTextKey;
  testId: string;
  value: Ref<number>;
  choices: readonly number[];
  change: (value: unknown) => void;
}

export interface LayoutChoicesOptions {
  pageSize: Ref<number>;
  fontSize: Ref<number>;
  rowHeight: Ref<number>;
  /** The footer's page-selection switch, stored as the layout values are. */
  pageSelection: Ref<boolean>;
  save: Record<LayoutTextKey, (value: number) => void> & { pageSelection: (value: boolean) => void };
  /** A new page size searches the first page again. */
  windows: { handlePageChange: (page: number) => void };
  /** Measures the position bar again once the new rows are drawn. */
  remeasure: () => void;
}

export function useLayoutChoices(options: LayoutChoicesOptions) {
  const { pageSize, fontSize, rowHeight, pageSelection, save } = options;

  function handleSizeChange(value: unknown): void {
    pageSize.value = clampLayoutValue(value, PAGE_SIZE_BOUNDS);
    save.pageSize(pageSize.value);
    options.windows.handlePageChange(1);
    options.remeasure();
  }

  function handleFontSizeChange(value: unknown): void {
    fontSize.value = clampLayoutValue(value, FONT_SIZE_BOUNDS);
    save.fontSize(fontSize.value);
  }

  function handleRowHeightChange(value: unknown): void {
    rowHeight.value = clampLayoutValue(value, ROW_HEIGHT_BOUNDS);
    save.rowHeight(rowHeight.value);
  }

  const choices: LayoutChoice[] = [
    {
      textKey: "pageSize",
      testId: "page-size",
      value: pageSize,
      choices: PAGE_SIZE_CHOICES,
      change: handleSizeChange,
    },
    {
      textKey: "fontSize",
      testId: "font-size",
      value: fontSize,
      choices: FONT_SIZE_CHOICES,
      change: handleFontSizeChange,
    },
    {
      textKey: "rowHeight",
      testId: "row-height",
      value: rowHeight,
      choices: ROW_HEIGHT_CHOICES,
      change: handleRowHeightChange,
    },
  ];

  return {
    choices,
    pageSize,
    fontSize,
    rowHeight,
    pageSelection,
    storePageSelection: save.pageSelection,
    handleSizeChange,
    handleFontSizeChange,
    handleRowHeightChange,
  };
}

export type LayoutChoices = ReturnType<typeof useLayoutChoices>;
