import { describe, expect, it } from "vitest";
import { computed, ref } from "vue";
import { addItemToGroup, applyDragMove, removeItem, setItemPath, type DragMove } from "./launcherEdits";
import { itemFromTypedPath, type LauncherGroup } from "./launcherModel";

/** Groups "A" and "B" whose items are named and identified by their letters. */
function groups(a: string, b: string): LauncherGroup[] {
  const items = (letters: string) =>
    [...letters].map((letter) => ({ ...itemFromTypedPath(`C:\\${letter}`), id: letter }));
  return [
    { id: "A", name: "A", items: items(a) },
    { id: "B", name: "B", items: items(b) },
  ];
}

const order = (list: LauncherGroup[]) => list.map((g) => g.items.map((i) => i.id).join("")).join("|");

describe("moving by drag", () => {
  const cases: { name: string; move: Omit<DragMove, "isShown">; shown?: string; after: string }[] = [
    {
      name: "forwards within a group",
      move: { itemId: "a", fromGroupId: "A", toGroupId: "A", oldIndex: 0, newIndex: 2, sameGrid: true },
      after: "bca|xy",
    },
    {
      name: "backwards within a group",
      move: { itemId: "c", fromGroupId: "A", toGroupId: "A", oldIndex: 2, newIndex: 0, sameGrid: true },
      after: "cab|xy",
    },
    {
      name: "into another group's middle",
      move: { itemId: "b", fromGroupId: "A", toGroupId: "B", oldIndex: 1, newIndex: 1, sameGrid: false },
      after: "ac|xby",
    },
    {
      name: "to another group's end",
      move: { itemId: "a", fromGroupId: "A", toGroupId: "B", oldIndex: 0, newIndex: 2, sameGrid: false },
      after: "bc|xya",
    },
    {
      name: "among the shown items only, before the one it was dropped in front of",
      move: { itemId: "x", fromGroupId: "B", toGroupId: "A", oldIndex: 0, newIndex: 1, sameGrid: false },
      shown: "acx",
      after: "abxc|y",
    },
    {
      name: "after the last shown item when dropped at the end",
      move: { itemId: "x", fromGroupId: "B", toGroupId: "A", oldIndex: 0, newIndex: 1, sameGrid: false },
      shown: "ax",
      after: "axbc|y",
    },
  ];
  it.each(cases)("moves $name", ({ move, shown, after }) => {
    const list = groups("abc", "xy");
    const isShown = shown ? (item: { id: string }) => shown.includes(item.id) : undefined;
    expect(applyDragMove(list, { ...move, isShown })).toBe(true);
    expect(order(list)).toBe(after);
  });

  it("changes nothing for an equal position or an item that is gone", () => {
    const list = groups("abc", "xy");
    const same = { itemId: "a", fromGroupId: "A", toGroupId: "A", oldIndex: 1, newIndex: 1, sameGrid: true };
    expect(applyDragMove(list, same)).toBe(false);
    expect(applyDragMove(list, { ...same, itemId: "gone", newIndex: 0 })).toBe(false);
    expect(order(list)).toBe("abc|xy");
  });

  it("lets the target group hold the same path twice", () => {
    const list = groups("ab", "a");
    list[1].items[0].id = "other";
    applyDragMove(list, {
      itemId: "a",
      fromGroupId: "A",
      toGroupId: "B",
      oldIndex: 0,
      newIndex: 0,
      sameGrid: false,
    });
    expect(list[1].items.map((i) => i.path)).toEqual(["C:\\a", "C:\\a"]);
  });
});

describe("adding and setting paths", () => {
  it("never adds a path a group already has, but letter case makes another path", () => {
    const list = groups("a", "");
    addItemToGroup(list, itemFromTypedPath("C:\\a"), "A");
    addItemToGroup(list, itemFromTypedPath("c:\\A"), "A");
    expect(list[0].items.map((i) => i.path)).toEqual(["C:\\a", "c:\\A"]);
  });

  it("adds to the first group when the target is gone, and nowhere without groups", () => {
    const list = groups("", "");
    addItemToGroup(list, itemFromTypedPath("C:\\n"), "gone");
    expect(list[0].items).toHaveLength(1);
    const none: LauncherGroup[] = [];
    addItemToGroup(none, itemFromTypedPath("C:\\n"), "gone");
    expect(none).toEqual([]);
  });

  it("sets a full path and moves the item to the end of another target group", () => {
    const list = groups("ab", "x");
    Object.assign(list[0].items[0], {
      path: "a.exe",
      needsPath: true,
      pathSource: "Browser",
      isFolder: true,
    });
    expect(setItemPath(list, "a", { path: "D:\\a.exe", name: "a.exe", targetGroupId: "B" })).toBe(true);
    expect(order(list)).toBe("b|xa");
    expect(list[1].items[1]).toMatchObject({
      path: "D:\\a.exe",
      name: "a.exe",
      needsPath: false,
      pathSource: "Manual",
      isFolder: true,
    });
    expect(setItemPath(list, "gone", { path: "x", name: "x", targetGroupId: "A" })).toBe(false);
  });
});

describe("edits of the view's reactive copy", () => {
  // What the panel draws is computed from the reactive copy: every edit must reach it, also those
  // made on the plain list beneath it or by a new array.
  const edits: { name: string; edit: (list: LauncherGroup[]) => void; after: string }[] = [
    {
      name: "add",
      edit: (list) => addItemToGroup(list, { ...itemFromTypedPath("C:\\n"), id: "n" }, "B"),
      after: "abc|xyn",
    },
    { name: "remove", edit: (list) => removeItem(list, "b"), after: "ac|xy" },
    {
      name: "drag within a group",
      edit: (list) =>
        applyDragMove(list, {
          itemId: "a",
          fromGroupId: "A",
          toGroupId: "A",
          oldIndex: 0,
          newIndex: 2,
          sameGrid: true,
        }),
      after: "bca|xy",
    },
    {
      name: "drag into another group",
      edit: (list) =>
        applyDragMove(list, {
          itemId: "c",
          fromGroupId: "A",
          toGroupId: "B",
          oldIndex: 2,
          newIndex: 0,
          sameGrid: false,
        }),
      after: "ab|cxy",
    },
    {
      name: "set a path into another group",
      edit: (list) => setItemPath(list, "a", { path: "D:\\z", name: "z", targetGroupId: "B" }),
      after: "bc|xyz",
    },
  ];

  it.each(edits)("$name is seen by what is drawn from it", ({ edit, after }) => {
    const working = ref(groups("abc", "xy"));
    const drawn = computed(() => working.value.map((g) => g.items.map((i) => i.name).join("")).join("|"));
    expect(drawn.value).toBe("abc|xy");
    edit(working.value);
    expect(drawn.value).toBe(after);
  });
});
