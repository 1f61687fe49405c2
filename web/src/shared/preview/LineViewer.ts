import {
  computed,
  defineComponent,
  h,
  onBeforeUnmount,
  onMounted,
  onUpdated,
  ref,
  watch,
  type PropType,
  type VNodeChild,
} from "vue";
import type { PlainToken } from "./highlightProtocol";
import { BlockLayout } from "./blockLayout";
import type { PieceText } from "./pieceText";
import { blockStarts, rowText, wrappedLines, type TextRows } from "./textRows";
import "./lineViewer.css";

/** Rows drawn together; a block is measured once drawn and keeps that height. */
const BLOCK_ROWS = 64;
const BLOCK_CHARS = 32 * 1024;
/** Drawn beyond the view on each side, so a wheel notch or a page key finds rows already there. */
const OVERSCAN_PX = 800;
const PROBE_CHARS = 100;

/** Italic, bold and underline bits of a token's font style. */
function tokenStyle(token: PlainToken): Record<string, string> {
  const style: Record<string, string> = {};
  if (token.color) style.color = token.color;
  if (token.bgColor) style.backgroundColor = token.bgColor;
  const font = token.fontStyle ?? 0;
  if (font & 1) style.fontStyle = "italic";
  if (font & 2) style.fontWeight = "bold";
  if (font & 4) style.textDecoration = "underline";
  return style;
}

/**
 * A text of any length in a preformatted block that draws only the rows near the view: the first
 * screen appears at once and scrolling stays smooth, while long lines still wrap. The block's
 * text is the file's text, never markup; highlighted rows show their tokens as coloured spans.
 */
export default defineComponent({
  name: "LineViewer",
  props: {
    text: { type: Object as PropType<PieceText>, required: true },
    rows: { type: Object as PropType<TextRows>, required: true },
    preClass: { type: String, default: "" },
    preStyle: { type: Object as PropType<Record<string, string>>, default: () => ({}) },
    /** Tokens per row, filled while highlighting runs; `tokensVersion` tells a new slice. */
    tokens: { type: Array as PropType<readonly (PlainToken[] | undefined)[]>, default: undefined },
    tokensVersion: { type: Number, default: 0 },
  },
  setup(props) {
    const scroller = ref<HTMLElement>();
    const pre = ref<HTMLElement>();
    const probe = ref<HTMLElement>();
    const scrollTop = ref(0);
    const viewportHeight = ref(0);
    const layoutVersion = ref(0);
    let blocks: Uint32Array = new Uint32Array(0);
    let layout = new BlockLayout([]);
    let lineHeight = 18;
    let columns = 120;
    let width = -1;
    let atEnd = false;

    const blockEnd = (block: number) => (block + 1 < blocks.length ? blocks[block + 1] : props.rows.count);

    function estimateLayout(): void {
      const rows = props.rows;
      layout = new BlockLayout(
        Array.from(
          blocks,
          (first, block) => wrappedLines(rows, first, blockEnd(block), columns) * lineHeight,
        ),
      );
      layoutVersion.value++;
    }

    function readMetrics(): void {
      const box = probe.value?.getBoundingClientRect();
      const block = pre.value;
      if (!box || !block || box.width === 0) return;
      lineHeight = box.height || lineHeight;
      const padding =
        parseFloat(getComputedStyle(block).paddingLeft) + parseFloat(getComputedStyle(block).paddingRight);
      columns = Math.max(1, Math.floor((block.clientWidth - padding) / (box.width / PROBE_CHARS)));
    }

    function resetRows(): void {
      blocks = blockStarts(props.rows, BLOCK_ROWS, BLOCK_CHARS);
      estimateLayout();
      if (scroller.value) scroller.value.scrollTop = 0;
      scrollTop.value = 0;
    }

    const range = computed(() => {
      void layoutVersion.value;
      return layout.range(
        scrollTop.value - OVERSCAN_PX,
        scrollTop.value + viewportHeight.value + OVERSCAN_PX,
      );
    });

    /** Takes the drawn blocks' real heights; blocks above the view that changed would move it, so
     * the scroll position moves with them (the engine's own scroll anchoring is off). */
    function measure(): void {
      const element = scroller.value;
      const block = pre.value;
      if (!element || !block) return;
      viewportHeight.value = element.clientHeight;
      const anchor = layout.blockAt(element.scrollTop);
      let shift = 0;
      let changed = false;
      for (const child of Array.from(block.children) as HTMLElement[]) {
        const index = child.dataset.block;
        if (index === undefined) continue;
        const number = Number(index);
        const before = layout.height(number);
        // A block always holds a line: no height means the viewer is not laid out (hidden).
        if (child.offsetHeight === 0 || !layout.setHeight(number, child.offsetHeight)) continue;
        changed = true;
        if (number < anchor) shift += child.offsetHeight - before;
      }
      if (!changed) return;
      if (atEnd) element.scrollTop = element.scrollHeight;
      else if (shift !== 0) element.scrollTop += shift;
      layoutVersion.value++;
    }

    function onScroll(): void {
      const element = scroller.value!;
      atEnd = element.scrollTop > 0 && element.scrollTop + element.clientHeight >= element.scrollHeight - 2;
      scrollTop.value = element.scrollTop;
      viewportHeight.value = element.clientHeight;
    }

    /** Home and End jump at once: the engine's own jump is animated, and a block measured on the
     * way moves the scroll position, which ends the animation short of the text's end. */
    function onKeydown(event: KeyboardEvent): void {
      if ((event.key !== "Home" && event.key !== "End") || event.altKey || event.shiftKey || event.metaKey)
        return;
      event.preventDefault();
      const element = scroller.value!;
      atEnd = event.key === "End";
      element.scrollTop = atEnd ? element.scrollHeight : 0;
    }

    let resizeObserver: ResizeObserver | undefined;
    function onResize(): void {
      const element = scroller.value;
      if (!element || element.clientWidth === width) return;
      width = element.clientWidth;
      const anchorRow = blocks.length ? blocks[layout.blockAt(element.scrollTop)] : 0;
      readMetrics();
      estimateLayout();
      // Keep the same rows in view after the wrapping changed.
      const anchorBlock = Math.max(0, upperBound(blocks, anchorRow) - 1);
      element.scrollTop = layout.offset(anchorBlock);
      onScroll();
    }

    watch(() => props.rows, resetRows);

    onMounted(() => {
      readMetrics();
      resetRows();
      if (typeof ResizeObserver !== "undefined" && scroller.value) {
        resizeObserver = new ResizeObserver(onResize);
        resizeObserver.observe(scroller.value);
      }
    });
    onUpdated(measure);
    onBeforeUnmount(() => resizeObserver?.disconnect());

    function blockChildren(block: number): VNodeChild[] {
      const { text, rows, tokens } = props;
      const first = blocks[block];
      const end = blockEnd(block);
      if (!tokens) {
        const parts: string[] = [];
        for (let row = first; row < end; row++) parts.push(rowText(text, rows, row));
        return [parts.join("\n")];
      }
      const children: VNodeChild[] = [];
      for (let row = first; row < end; row++) {
        if (row > first) children.push("\n");
        const rowTokens = tokens[row];
        children.push(
          rowTokens
            ? h(
                "span",
                { class: "line" },
                rowTokens.map((token) => h("span", { style: tokenStyle(token) }, token.content)),
              )
            : rowText(text, rows, row),
        );
      }
      return children;
    }

    return () => {
      void props.tokensVersion;
      const [first, end] = range.value;
      const drawn: VNodeChild[] = [
        h("div", { class: "rows-before", style: { height: `${layout.offset(first)}px` } }),
      ];
      for (let block = first; block < end; block++) {
        drawn.push(h("div", { key: block, class: "row-block", "data-block": block }, blockChildren(block)));
      }
      drawn.push(
        h("div", { class: "rows-after", style: { height: `${layout.total - layout.offset(end)}px` } }),
      );
      return h("div", { ref: scroller, class: "line-viewer", tabindex: 0, onScroll, onKeydown }, [
        h("pre", { ref: probe, class: "row-probe", "aria-hidden": "true" }, "0".repeat(PROBE_CHARS)),
        h("pre", { ref: pre, class: ["line-rows", props.preClass], style: props.preStyle }, drawn),
      ]);
    };
  },
});

/** Index of the first block whose first row is past `row`. */
function upperBound(starts: Uint32Array, row: number): number {
  let low = 0;
  let high = starts.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (starts[middle] <= row) low = middle + 1;
    else high = middle;
  }
  return low;
}
