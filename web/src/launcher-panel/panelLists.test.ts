import { describe, expect, it } from "vitest";
import { computed, isReactive, ref } from "vue";
import { addItemToGroup, setItemPath } from "./launcherEdits";
import { buildItemMenuEntries } from "./itemMenuEntries";
import { itemFromTypedPath, type LauncherGroup } from "./launcherModel";
import { ALL_GROUPS, cycledGroup, hasMatchingItem, visibleGroups } from "./panelLists";

function group(id: string, names: string[]): LauncherGroup {
  return { id, name: id, items: names.map((name) => ({ ...itemFromTypedPath(`C:\\${name}`), id: name })) };
}

const GROUPS = [group("a", ["Alpha.exe", "beta.exe"]), group("b", []), group("c", ["Gamma.exe"])];

describe("visible groups", () => {
  const cases: { name: string; chosen: string; filter: string; shown: string[] }[] = [
    {
      name: "all groups without a filter skip the empty one",
      chosen: ALL_GROUPS,
      filter: "",
      shown: ["a:2", "c:1"],
    },
    { name: "a filter compares in lower case", chosen: ALL_GROUPS, filter: "ALP", shown: ["a:1"] },
    { name: "one chosen group with matches", chosen: "c", filter: "gam", shown: ["c:1"] },
    { name: "one chosen group without matches", chosen: "a", filter: "gam", shown: [] },
    { name: "a chosen empty group", chosen: "b", filter: "", shown: [] },
  ];
  it.each(cases)("$name", ({ chosen, filter, shown }) => {
    expect(visibleGroups(GROUPS, chosen, filter).map((v) => `${v.group.id}:${v.items.length}`)).toEqual(
      shown,
    );
  });

  it.each([
    ["", 200, 50],
    ["item-1", 111, 0],
  ])("draws a long group in part (filter %j): %i drawn, %i more", (filter, drawn, hidden) => {
    const items = Array.from({ length: 250 }, (_, i) => ({
      ...GROUPS[0].items[0],
      id: `i${i}`,
      name: `item-${i}`,
    }));
    const [shown] = visibleGroups([{ id: "big", name: "Big", items }], ALL_GROUPS, filter);
    expect([shown.items.length, shown.hidden]).toEqual([drawn, hidden]);
    expect(shown.items).toEqual(items.filter((item) => item.name.includes(filter)).slice(0, drawn));
  });

  it("decides the empty state over every group, whatever the choice", () => {
    expect(hasMatchingItem(GROUPS, "gam")).toBe(true);
    expect(hasMatchingItem(GROUPS, "zzz")).toBe(false);
  });
});

describe("the filter over the panel's reactive copy", () => {
  it("follows edits that rename, add and move items, and draws the copy's own items", () => {
    const groups = ref([group("a", ["Alpha.exe", "beta.exe"]), group("c", [])]);
    const names = (filter: string) =>
      computed(() => visibleGroups(groups.value, ALL_GROUPS, filter).map((v) => v.items.map((i) => i.name)));
    const matching = names("new");
    const any = computed(() => hasMatchingItem(groups.value, "new"));
    expect([matching.value, any.value]).toEqual([[], false]);
    setItemPath(groups.value, "beta.exe", { path: "C:\\new.exe", name: "new.exe", targetGroupId: "a" });
    expect([matching.value, any.value]).toEqual([[["new.exe"]], true]);
    addItemToGroup(groups.value, itemFromTypedPath("C:\\newer.exe"), "c");
    expect(matching.value).toEqual([["new.exe"], ["newer.exe"]]);
    setItemPath(groups.value, "beta.exe", { path: "C:\\new.exe", name: "new.exe", targetGroupId: "c" });
    expect(matching.value).toEqual([["newer.exe", "new.exe"]]);
    const [drawn] = visibleGroups(groups.value, ALL_GROUPS, "new")[0].items;
    expect(isReactive(drawn)).toBe(true);
  });
});

describe("cycling the group choice", () => {
  it.each([
    [ALL_GROUPS, -1, "c"],
    [ALL_GROUPS, 1, "a"],
    ["c", 1, ALL_GROUPS],
    ["a", -1, ALL_GROUPS],
    ["b", 1, "c"],
    ["gone", 1, ALL_GROUPS],
    ["gone", -1, "c"],
  ] as const)("from %j by %i reaches %j", (from, direction, to) => {
    expect(cycledGroup(GROUPS, from, direction)).toBe(to);
  });
});

describe("item menu entries", () => {
  const file = { isFolder: false, needsPath: false, path: "C:\\a.exe" };
  const cases: {
    name: string;
    item: typeof file;
    keyboard: boolean;
    editMode: boolean;
    entries: string[];
  }[] = [
    {
      name: "a file",
      item: file,
      keyboard: false,
      editMode: false,
      entries: ["open", "openAsAdmin", "showInFolder", "preview", "copyPath", "copy", "cut"],
    },
    {
      name: "a folder",
      item: { ...file, isFolder: true, path: "C:\\Tools\\" },
      keyboard: false,
      editMode: false,
      entries: ["showInFolder", "copyPath", "copy", "cut"],
    },
    {
      name: "an application bundle with the mouse",
      item: { ...file, isFolder: true, path: "/Applications/App.app" },
      keyboard: false,
      editMode: false,
      entries: ["openAsAdmin", "showInFolder", "copyPath", "copy", "cut"],
    },
    {
      name: "an application bundle from the keyboard",
      item: { ...file, isFolder: true, path: "/Applications/App.app" },
      keyboard: true,
      editMode: false,
      entries: ["showInFolder", "copyPath", "copy", "cut"],
    },
    {
      name: "a file needing a path in edit mode, from the keyboard",
      item: { ...file, needsPath: true },
      keyboard: true,
      editMode: true,
      entries: [
        "open!",
        "openAsAdmin!",
        "showInFolder!",
        "preview!",
        "copyPath",
        "setPath",
        "remove",
        "copy",
        "cut",
      ],
    },
    {
      name: "a file needing a path with the mouse, where Preview is not greyed",
      item: { ...file, needsPath: true },
      keyboard: false,
      editMode: false,
      entries: ["open!", "openAsAdmin!", "showInFolder!", "preview", "copyPath", "copy", "cut"],
    },
  ];
  it.each(cases)("for $name", ({ item, keyboard, editMode, entries }) => {
    const built = buildItemMenuEntries(item, { keyboard, editMode });
    expect(built.map((entry) => entry.action + (entry.greyed ? "!" : ""))).toEqual(entries);
  });
});
