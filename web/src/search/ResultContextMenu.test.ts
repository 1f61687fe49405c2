import { mount } from "@vue/test-utils";
import { describe, expect, it, vi } from "vitest";
import { createCatalogue } from "@/locales";
import { buildContextMenuEntries } from "./contextMenuEntries";
import ResultContextMenu from "./ResultContextMenu.vue";

function render(highlightedIndex: number, visible = true) {
  const entries = buildContextMenuEntries({ full_path: "D:\\docs", folder: true }, "keyboard");
  return mount(ResultContextMenu, {
    props: { visible, position: { x: 30, y: 40 }, entries, highlightedIndex },
    global: { plugins: [createCatalogue("en")] },
    attachTo: document.body,
  });
}

describe("ResultContextMenu", () => {
  it("draws the entries' texts at the position with the keyboard highlight", () => {
    const wrapper = render(2);
    const items = wrapper.findAll("li");
    expect(items.map((i) => i.text())).toEqual([
      "Open",
      "Show in Folder",
      "Search in current folder",
      "Copy Meta Data",
      "Copy",
      "Cut",
    ]);
    expect(items.map((i) => i.classes("is-highlighted"))).toEqual([false, false, true, false, false, false]);
    expect(wrapper.find("ul").attributes("style")).toContain("left: 30px; top: 40px");
    wrapper.unmount();
  });

  it("reports a clicked entry without letting the click reach the document", async () => {
    const wrapper = render(-1);
    const documentClick = vi.fn();
    document.addEventListener("click", documentClick);
    await wrapper.findAll("li")[4].trigger("click");
    document.removeEventListener("click", documentClick);
    expect(wrapper.emitted("select")).toEqual([[expect.objectContaining({ action: "copy" })]]);
    expect(documentClick).not.toHaveBeenCalled();
    wrapper.unmount();
  });

  it("draws nothing while hidden", () => {
    const wrapper = render(0, false);
    expect(wrapper.find("ul").exists()).toBe(false);
    wrapper.unmount();
  });
});
