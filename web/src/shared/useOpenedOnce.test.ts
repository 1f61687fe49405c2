import { describe, expect, it } from "vitest";
import { nextTick, ref } from "vue";
import { useOpenedOnce } from "./useOpenedOnce";

describe("useOpenedOnce", () => {
  it("turns true when the section first opens and stays true after it closes", async () => {
    const open = ref(false);
    const opened = useOpenedOnce(() => open.value);
    expect(opened.value).toBe(false);
    open.value = true;
    await nextTick();
    expect(opened.value).toBe(true);
    open.value = false;
    await nextTick();
    expect(opened.value).toBe(true);
  });

  it("is true from the start for a section that starts open", () => {
    expect(useOpenedOnce(() => true).value).toBe(true);
  });
});
