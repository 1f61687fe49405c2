// The shared file actions against the fake server: the exact toasts of success, a refused status, a
// failed connection, the clipboard's own `message` and reason phrase, what each request carries, and
// the download address with characters that must be encoded.
import type { Page } from "@playwright/test";
import type { ResultRow } from "../../src/app/api";
import { addServedFile } from "./../fake-server/endpoints/preview-files";
import { DEFAULT_TOKEN } from "../fake-server/server";
import type { Behaviour, LoggedRequest } from "../fake-server/types";
import { sharedTest as test } from "./harness/shared-site";
import { expect } from "./support/fixtures";

function row(full_path: string, server_name = "local"): ResultRow {
  const name = full_path.slice(full_path.lastIndexOf("/") + 1);
  return { name, full_path, server_name, size: 2048, modified: 133485408000000000, folder: false };
}

const UNIX_FILE = row("/srv/tools/run.sh", "office");
const DRIVE_FILE = row("D:/work/report.docx");

type Toast = [kind: "success" | "error" | "warning", text: string];

/** Every toast shown so far, in order, as [kind, text]. */
async function toasts(page: Page): Promise<Toast[]> {
  return page.locator(".el-message").evaluateAll((elements) =>
    elements.map((element) => {
      const kind = ["success", "error", "warning", "info"].find((k) =>
        element.classList.contains(`el-message--${k}`),
      );
      return [kind, element.querySelector(".el-message__content")?.textContent?.trim() ?? ""] as Toast;
    }),
  );
}

async function act(page: Page, index: number, action: string): Promise<void> {
  await page.locator(`[data-row="${index}"] [data-action="${action}"]`).click();
}

const apiCalls = (log: LoggedRequest[]) => log.filter((entry) => entry.method !== "OPTIONS");

interface ToastCase {
  name: string;
  file: ResultRow;
  action: string;
  script?: [method: string, path: string, behaviour: Behaviour];
  expected: Toast[];
}

const FAILED_TO_FETCH = "Failed to fetch";

const toastCases: ToastCase[] = [
  { name: "open", file: DRIVE_FILE, action: "open", expected: [["success", "Running"]] },
  {
    name: "open as admin, drive path",
    file: DRIVE_FILE,
    action: "admin",
    expected: [["success", "Running as admin"]],
  },
  {
    name: "open as admin, path from the root",
    file: UNIX_FILE,
    action: "admin",
    expected: [
      ["success", "Running as admin"],
      [
        "warning",
        "Note: On macOS/Linux, non-executable files may open as normal user due to OS limitations.",
      ],
    ],
  },
  {
    name: "open refused",
    file: DRIVE_FILE,
    action: "open",
    script: ["POST", "/api/openfile", { status: 500 }],
    expected: [["error", "Run failed"]],
  },
  {
    name: "open as admin refused",
    file: UNIX_FILE,
    action: "admin",
    script: ["POST", "/api/openfile", { status: 403, body: { message: "not for you" } }],
    expected: [["error", "Run as Admin failed"]],
  },
  {
    name: "open without connection",
    file: DRIVE_FILE,
    action: "open",
    script: ["POST", "/api/openfile", { mode: "drop" }],
    expected: [["error", FAILED_TO_FETCH]],
  },
  { name: "locate", file: UNIX_FILE, action: "locate", expected: [["success", "Locate request sent"]] },
  {
    name: "locate refused",
    file: UNIX_FILE,
    action: "locate",
    script: ["GET", "/api/locate/", { status: 404 }],
    expected: [["error", "Locate failed"]],
  },
  {
    name: "locate without connection",
    file: UNIX_FILE,
    action: "locate",
    script: ["GET", "/api/locate/", { mode: "drop" }],
    expected: [["error", FAILED_TO_FETCH]],
  },
  { name: "copy", file: DRIVE_FILE, action: "copy", expected: [["success", "Copied: D:/work/report.docx"]] },
  { name: "cut", file: UNIX_FILE, action: "cut", expected: [["success", "Cut: /srv/tools/run.sh"]] },
  {
    name: "cut refused with the server's message",
    file: UNIX_FILE,
    action: "cut",
    script: ["POST", "/api/clipboard", { status: 409, body: { message: "File is locked" } }],
    expected: [["error", "Failed to cut: File is locked"]],
  },
  {
    name: "copy refused with an empty body",
    file: DRIVE_FILE,
    action: "copy",
    script: ["POST", "/api/clipboard", { status: 503, body: "" }],
    expected: [["error", "Failed to copy: Clipboard operation failed: Service Unavailable"]],
  },
  {
    name: "copy refused with a body that is not JSON",
    file: DRIVE_FILE,
    action: "copy",
    script: ["POST", "/api/clipboard", { status: 500, body: "<html>oops</html>" }],
    expected: [["error", "Failed to copy: Clipboard operation failed: Internal Server Error"]],
  },
  {
    name: "cut refused with a message that is not text",
    file: UNIX_FILE,
    action: "cut",
    script: ["POST", "/api/clipboard", { status: 400, body: { message: 42 } }],
    expected: [["error", "Failed to cut: Clipboard operation failed: Bad Request"]],
  },
  {
    name: "copy without connection",
    file: DRIVE_FILE,
    action: "copy",
    script: ["POST", "/api/clipboard", { mode: "drop" }],
    expected: [["error", `Failed to copy: ${FAILED_TO_FETCH}`]],
  },
  {
    name: "copy without a path",
    file: row(""),
    action: "copy",
    expected: [["error", "File path is missing."]],
  },
];

test.describe("file action toasts", () => {
  for (const c of toastCases) {
    test(c.name, async ({ openShared, fake }) => {
      if (c.script) fake.script(...c.script);
      const page = await openShared([c.file]);
      await act(page, 0, c.action);
      await expect.poll(() => toasts(page)).toEqual(c.expected);
    });
  }
});

test.describe("file action requests", () => {
  test("open, locate and the clipboard send what the server reads", async ({ openShared, fake }) => {
    const page = await openShared([UNIX_FILE, DRIVE_FILE]);
    await act(page, 0, "admin");
    await act(page, 1, "open");
    await act(page, 0, "locate");
    await act(page, 1, "copy");
    await act(page, 0, "cut");
    await expect.poll(() => apiCalls(fake.log.all()).length).toBe(5);
    const calls = apiCalls(fake.log.all());
    const opens = calls.filter((c) => c.path === "/api/openfile").map((c) => JSON.parse(c.rawBody));
    expect(opens).toEqual([
      { path: "/srv/tools/run.sh", work_folder: "/srv/tools", admin: true },
      { path: "D:/work/report.docx", work_folder: "D:/work", admin: false },
    ]);
    for (const call of calls) expect(call.headers.authorization).toBe(DEFAULT_TOKEN);
    expect(calls.map((c) => [c.path, c.headers["x-proxy"]])).toEqual([
      ["/api/openfile", "office"],
      ["/api/openfile", "local"],
      ["/api/locate/", "office"],
      ["/api/clipboard", undefined],
      ["/api/clipboard", undefined],
    ]);
    expect(calls[2].query).toEqual([["path", "/srv/tools/run.sh"]]);
    const clipboards = calls.filter((c) => c.path === "/api/clipboard").map((c) => JSON.parse(c.rawBody));
    expect(clipboards).toEqual([
      { files: ["D:/work/report.docx"], operation: 1 },
      { files: ["/srv/tools/run.sh"], operation: 2 },
    ]);
  });

  test("a path-less copy sends nothing", async ({ openShared, fake }) => {
    const page = await openShared([row("")]);
    await act(page, 0, "copy");
    await expect.poll(() => toasts(page)).toEqual([["error", "File path is missing."]]);
    expect(apiCalls(fake.log.all())).toEqual([]);
  });

  test("a server name outside ASCII reaches the server whole, as UTF-8", async ({ openShared, fake }) => {
    const page = await openShared([row("/srv/a.txt", "办公室"), row("/srv/b.txt", "büro 01")]);
    await act(page, 0, "open");
    await act(page, 1, "locate");
    await expect
      .poll(async () => (await toasts(page)).sort())
      .toEqual([
        ["success", "Locate request sent"],
        ["success", "Running"],
      ]);
    const proxies = apiCalls(fake.log.all()).map((c) => [c.path, c.headers["x-proxy"]]);
    expect(proxies.sort()).toEqual([
      ["/api/locate/", "büro 01"],
      ["/api/openfile", "办公室"],
    ]);
  });

  test("metadata goes to the local clipboard as five lines", async ({ openShared, context }) => {
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    const page = await openShared([{ ...UNIX_FILE, size: 1536 }]);
    await act(page, 0, "meta");
    await expect.poll(() => toasts(page)).toEqual([["success", "Meta Data copied to clipboard"]]);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const modified = await page.evaluate(() => {
      const d = new Date(Date.UTC(2024, 0, 1));
      return `${d.getFullYear()}/${d.getMonth() + 1}/${d.getDate()} ${d.getHours()}:${d.getMinutes()}:${d.getSeconds()}`;
    });
    expect(copied).toBe(
      `Name: run.sh\nServer: office\nFull Path: /srv/tools/run.sh\nSize: 1.50 KB\nModified: ${modified}`,
    );
  });

  test("a refused clipboard write shows the failure", async ({ openShared }) => {
    const page = await openShared([UNIX_FILE]);
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException("denied", "NotAllowedError"));
    });
    await act(page, 0, "meta");
    await expect.poll(() => toasts(page)).toEqual([["error", "Failed to copy Meta Data"]]);
  });
});

test.describe("download address", () => {
  const files = [
    row("/srv/notes #1.txt"),
    row("D:/q?x=1&y=2.txt", "office pc"),
    row("/数据/报告 & 计划.txt", "local"),
  ];

  for (const [index, file] of files.entries()) {
    test(`opens ${file.full_path} of ${file.server_name} in a context without opener`, async ({
      openShared,
      fake,
      context,
    }) => {
      const content = `content of ${file.full_path}`;
      addServedFile(fake.state, file.full_path, content, {
        serverName: file.server_name,
        contentType: "text/plain; charset=utf-8",
      });
      const page = await openShared(files);
      const opened = context.waitForEvent("page");
      await act(page, index, "download");
      const popup = await opened;
      await popup.waitForLoadState();
      await expect(popup.locator("body")).toHaveText(content);
      expect(await popup.evaluate(() => window.opener)).toBeNull();

      const request = fake.log.all().find((entry) => entry.path.startsWith("/api/download/"))!;
      expect(request.rawPath).toBe(`/api/download/${encodeURIComponent(file.full_path)}`);
      expect(request.search).toBe(
        `Authorization=${encodeURIComponent(DEFAULT_TOKEN)}&x-proxy=${encodeURIComponent(file.server_name)}`,
      );
      expect(request.rawPath).not.toMatch(/[#?& ]/);
    });
  }

  test("a token with address characters arrives intact", async ({ openShared, fake, context }) => {
    const token = "tok+en/=&x?#";
    fake.state.tokens.add(token);
    const file = row("/srv/a.txt");
    addServedFile(fake.state, file.full_path, "fine", { contentType: "text/plain; charset=utf-8" });
    const page = await openShared([file], { access_token: token });
    const opened = context.waitForEvent("page");
    await act(page, 0, "download");
    const popup = await opened;
    await expect(popup.locator("body")).toHaveText("fine");
    const request = fake.log.all().find((entry) => entry.path === "/api/download//srv/a.txt")!;
    expect(request.query).toEqual([
      ["Authorization", token],
      ["x-proxy", "local"],
    ]);
  });
});
