import { describe, expect, it, vi } from "vitest";
import {
  cleanTypedPath,
  isAbsoluteLauncherPath,
  itemFromTypedPath,
  newLauncherId,
  ITEMS_PER_TASK,
  readLauncherReply,
  toWireBody,
} from "./launcherModel";

const PNG = "iVBORw0KGgo=";

describe("loading a stored path", () => {
  const cases: { path: string; name: string; needsPath: boolean }[] = [
    { path: "C:\\Program Files\\app.exe", name: "app.exe", needsPath: false },
    { path: "D:/tools/run.bat", name: "run.bat", needsPath: false },
    { path: "C:\\Tools\\", name: "Tools", needsPath: false },
    { path: "/usr/bin/", name: "bin", needsPath: false },
    { path: "/opt/mixed\\sep/x", name: "x", needsPath: false },
    { path: "\\\\nas\\share\\doc.txt", name: "doc.txt", needsPath: false },
    { path: "/", name: "/", needsPath: false },
    { path: "C:\\", name: "C:", needsPath: false },
    { path: "notepad.exe", name: "notepad.exe", needsPath: true },
    { path: "tools\\app.exe", name: "app.exe", needsPath: true },
    { path: "C:app.exe", name: "C:app.exe", needsPath: true },
    { path: "\\single\\lead", name: "lead", needsPath: true },
    { path: "//", name: "//", needsPath: false },
    { path: "a//", name: "a//", needsPath: true },
    { path: "", name: "", needsPath: true },
  ];

  it.each(cases)("$path is named $name (needs path: $needsPath)", async ({ path, name, needsPath }) => {
    const loaded = await readLauncherReply({ groups: [{ name: "G", items: [path] }] });
    if (!loaded.ok) throw new Error("load failed");
    expect(loaded.groups[0].items[0]).toMatchObject({
      path,
      name,
      needsPath,
      isFolder: false,
      pathSource: needsPath ? "Browser" : "Manual",
    });
  });

  it("gives each path its icon as a data URL, or none", async () => {
    const loaded = await readLauncherReply({
      groups: [{ name: "G", items: ["C:\\a.exe", "C:\\b.exe", "C:\\c.exe"] }],
      icons: { "C:\\a.exe": { icon_base64: PNG }, "C:\\c.exe": { icon_base64: 7 } },
    });
    if (!loaded.ok) throw new Error("load failed");
    expect(loaded.groups[0].items.map((item) => item.icon)).toEqual([
      `data:image/png;base64,${PNG}`,
      null,
      null,
    ]);
  });

  it("reads a long list a slice of items per task, in order", async () => {
    const paths = Array.from({ length: 2 * ITEMS_PER_TASK + 5 }, (_, i) => `C:\\p\\${i}.exe`);
    const pause = vi.fn(async () => {});
    const loaded = await readLauncherReply(
      {
        groups: [
          { name: "A", items: paths.slice(0, 7) },
          { name: "B", items: paths.slice(7) },
        ],
      },
      pause,
    );
    if (!loaded.ok) throw new Error("load failed");
    expect(pause).toHaveBeenCalledTimes(2);
    expect(loaded.groups.flatMap((g) => g.items.map((item) => item.path))).toEqual(paths);
  });

  it("makes new ids for every group and item on every load", async () => {
    const reply = {
      groups: [
        { name: "G", items: ["C:\\a", "C:\\a"] },
        { name: "G", items: [] },
      ],
    };
    const first = await readLauncherReply(reply);
    const second = await readLauncherReply(reply);
    if (!first.ok || !second.ok) throw new Error("load failed");
    const ids = [first, second].flatMap((l) => l.groups.flatMap((g) => [g.id, ...g.items.map((i) => i.id)]));
    expect(new Set(ids).size).toBe(ids.length);
  });
});

describe("adding a typed path", () => {
  const cases: { typed: string; path: string; name: string; isFolder: boolean }[] = [
    { typed: "  C:\\Tools\\app.exe ", path: "C:\\Tools\\app.exe", name: "app.exe", isFolder: false },
    {
      typed: '"C:\\Program Files\\a b.exe"',
      path: "C:\\Program Files\\a b.exe",
      name: "a b.exe",
      isFolder: false,
    },
    { typed: "' /usr/bin/app '", path: "/usr/bin/app", name: "app", isFolder: false },
    { typed: '"C:\\half.exe', path: '"C:\\half.exe', name: "half.exe", isFolder: false },
    { typed: "'C:\\mixed.exe\"", path: "'C:\\mixed.exe\"", name: 'mixed.exe"', isFolder: false },
    { typed: "C:\\Tools\\", path: "C:\\Tools\\", name: "C:\\Tools\\", isFolder: true },
    { typed: "/Applications/", path: "/Applications/", name: "/Applications/", isFolder: true },
    { typed: "notepad.exe", path: "notepad.exe", name: "notepad.exe", isFolder: false },
  ];
  it.each(cases)("$typed becomes $path named $name", ({ typed, path, name, isFolder }) => {
    const item = itemFromTypedPath(cleanTypedPath(typed));
    expect(item).toMatchObject({ path, name, isFolder, needsPath: false, pathSource: "Manual", icon: null });
  });

  it("leaves nothing of a pair of quotes around blanks", () => {
    expect(cleanTypedPath('" "')).toBe("");
    expect(cleanTypedPath('"')).toBe('"');
  });
});

describe("launcher paths and ids", () => {
  it.each([
    ["C:\\x", true],
    ["c:/x", true],
    ["/x", true],
    ["\\\\server\\x", true],
    ["", false],
    ["x", false],
    ["C:", false],
    ["1:\\x", false],
  ])("%s is absolute: %s", (path, absolute) => {
    expect(isAbsoluteLauncherPath(path as string)).toBe(absolute);
  });

  it("writes the time and the random fraction in base 36", () => {
    expect(newLauncherId(36 ** 3, 0.5)).toBe("1000" + (0.5).toString(36).slice(2));
  });
});

describe("the POST body", () => {
  it("holds every group in order, empty ones too, with only the item paths", async () => {
    const loaded = await readLauncherReply({
      groups: [
        { name: "B", items: ["C:\\b", "x.exe"] },
        { name: "A", items: [] },
      ],
      icons: { "C:\\b": { icon_base64: PNG } },
    });
    if (!loaded.ok) throw new Error("load failed");
    expect(toWireBody(loaded.groups)).toEqual({
      groups: [
        { name: "B", items: ["C:\\b", "x.exe"] },
        { name: "A", items: [] },
      ],
    });
  });
});
