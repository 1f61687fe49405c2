import { describe, expect, it } from "vitest";
import { ref } from "vue";
import type { ResultRow } from "@/app/api";
import type { FileInfo } from "@/shared/preview";
import { useSearchRowActions } from "./contextMenuActions";

const FILE: ResultRow = {
  name: "b.txt",
  full_path: "/srv/a/b.txt",
  server_name: "nas",
  size: 10,
  modified: 0,
  folder: false,
};
const FOLDER: ResultRow = { ...FILE, name: "docs", full_path: "D:\\docs", folder: true };

function actions() {
  const log: string[] = [];
  const form = ref({ path: "" });
  const previewVisible = ref(false);
  const previewFileInfo = ref<FileInfo | null>(null);
  const record =
    (name: string) =>
    async (row: { full_path: string }, ...rest: unknown[]) => {
      log.push([name, row.full_path, ...rest].join(" "));
    };
  const handlers = useSearchRowActions({
    baseUrl: () => "http://server",
    form,
    previewVisible,
    previewFileInfo,
    closeContextMenu: () => log.push("close"),
    fileActions: {
      handleRun: record("run"),
      handleLocate: record("locate"),
      handleDownload: record("download"),
      handleCopyMetaData: record("copyMetaData"),
      handleCopy: record("copy"),
      handleCut: record("cut"),
    },
  });
  return { handlers, log, form, previewVisible, previewFileInfo };
}

describe("useSearchRowActions", () => {
  it.each([
    ["handleRun", [FILE, true], "run /srv/a/b.txt true"],
    ["handleLocate", [FILE], "locate /srv/a/b.txt"],
    ["handleDownload", [FILE], "download /srv/a/b.txt"],
    ["handleCopyMetaData", [FOLDER], "copyMetaData D:\\docs"],
    ["handleCopy", [FOLDER], "copy D:\\docs"],
    ["handleCut", [FILE], "cut /srv/a/b.txt"],
  ] as const)("%s closes the menu, then runs the shared action on the row", (name, args, expected) => {
    const { handlers, log } = actions();
    (handlers[name] as (...a: unknown[]) => void)(...args);
    expect(log).toEqual(["close", expected]);
  });

  it.each([
    [FOLDER, "D:\\docs\\"],
    [FILE, "/srv/a/"],
  ])("Search in folder on %j sets the path filter", (row, expected) => {
    const { handlers, log, form } = actions();
    handlers.handleEnterFolder(row);
    expect(form.value.path).toBe(expected);
    expect(log).toEqual(["close"]);
  });

  it("a view's own folder entry replaces the path filter's", () => {
    const log: string[] = [];
    const entered: string[] = [];
    const handlers = useSearchRowActions({
      baseUrl: () => "http://server",
      enterFolder: (row) => entered.push(row.full_path),
      previewVisible: ref(false),
      previewFileInfo: ref(null),
      closeContextMenu: () => log.push("close"),
    });
    handlers.handleEnterFolder(FOLDER);
    expect(log).toEqual(["close"]);
    expect(entered).toEqual(["D:\\docs"]);
  });

  it("Preview hands the file, with its size, to the preview dialog and opens it", () => {
    const { handlers, previewVisible, previewFileInfo } = actions();
    handlers.handlePreview({ ...FILE, size: 99 });
    expect(previewVisible.value).toBe(true);
    expect(previewFileInfo.value).toEqual({
      name: "b.txt",
      full_path: "/srv/a/b.txt",
      server_name: "nas",
      folder: false,
      size: 99,
    });
  });
});
