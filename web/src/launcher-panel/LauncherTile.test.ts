import { describe, expect, it } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { nextTick } from "vue";
import LauncherTile from "./LauncherTile.vue";
import type { LauncherItem } from "./launcherModel";

const item = (isFolder: boolean, icon: string | null): LauncherItem =>
  ({ id: "1", name: "Tools", path: "/srv/tools", isFolder, needsPath: false, icon }) as LauncherItem;

const tile = (launcherItem: LauncherItem) =>
  mount(LauncherTile, {
    props: {
      item: launcherItem,
      selected: false,
      editMode: false,
      removeLabel: "Remove",
      needsPathLabel: "Needs path",
    },
  });

describe("LauncherTile", () => {
  it.each([
    ["a folder", true],
    ["a document", false],
  ])("shows %s's glyph once its icon fails to draw, and tries a new icon again", async (_label, isFolder) => {
    const wrapper = tile(item(isFolder, "data:image/png;base64,bm90IGFuIGltYWdl"));
    await flushPromises();
    await wrapper.find("img").trigger("error");
    await nextTick();
    expect(wrapper.find("img").exists()).toBe(false);
    expect(wrapper.find(".tile-glyph").exists()).toBe(true);
    expect(wrapper.text()).not.toContain("FAILED");
    expect(wrapper.findComponent({ name: isFolder ? "Folder" : "Document" }).exists()).toBe(true);

    await wrapper.setProps({ item: item(isFolder, "data:image/png;base64,b3RoZXI=") });
    await flushPromises();
    expect(wrapper.find("img").exists()).toBe(true);
  });
});
