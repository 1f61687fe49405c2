import { describe, expect, it } from "vitest";
import {
  applyFallback,
  applyReply,
  configUpdateBody,
  driveListFromText,
  initialConfigForm,
  type ConfigForm,
} from "./serverConfig";

const form = (changes: Partial<ConfigForm> = {}): ConfigForm => ({ ...initialConfigForm(), ...changes });

describe("configUpdateBody", () => {
  it("lists the keys in the server's order", () => {
    expect(Object.keys(configUpdateBody(form({ currentPassword: "pw" })))).toEqual([
      "current_password",
      "server_name",
      "port_https",
      "port_http",
      "drive_list",
      "hot_keys",
      "open_link_after_boot",
      "hide_console_on_startup",
      "max_batch",
    ]);
  });

  it.each([
    ["lines trimmed, empty lines dropped", "C:\n\n  D:  ", ["C:", "D:"]],
    ["Windows line ends", "C:\r\nD:\r\n", ["C:", "D:"]],
    ["blanks only", "   \n \t ", null],
    ["nothing", "", null],
  ])("sends the drive list with %s", (_name, text, expected) => {
    expect(driveListFromText(text)).toEqual(expected);
    expect(configUpdateBody(form({ driveListText: text })).drive_list).toEqual(expected);
  });

  it.each([
    ["no rows as null", [], null],
    [
      "rows as they stand, a never recorded one with an empty hot key",
      [
        { name: "default_page", hot_key: "ctrl+alt+k", param: "http://localhost/search" },
        { name: "", hot_key: "", param: "" },
      ],
      [
        { name: "default_page", hot_key: "ctrl+alt+k", param: "http://localhost/search" },
        { name: "", hot_key: "", param: "" },
      ],
    ],
  ])("sends hot keys: %s", (_name, hotKeys, expected) => {
    expect(configUpdateBody(form({ hotKeys })).hot_keys).toEqual(expected);
  });

  it("maps every form field into its key", () => {
    const body = configUpdateBody(
      form({
        currentPassword: "secret",
        serverName: "box",
        portHttps: 8443,
        portHttp: 8080,
        openLinkAfterBoot: true,
        hideConsoleOnStartup: true,
        maxBatch: 42,
      }),
    );
    expect(body).toEqual({
      current_password: "secret",
      server_name: "box",
      port_https: 8443,
      port_http: 8080,
      drive_list: null,
      hot_keys: null,
      open_link_after_boot: true,
      hide_console_on_startup: true,
      max_batch: 42,
    });
  });
});

describe("loading into the form", () => {
  it("maps a reply, joins the drives and copies the hot key rows", () => {
    const target = form({ currentPassword: "typed" });
    const hotKeys = [{ name: "current_path", hot_key: "ctrl+`", param: "http://localhost/search", extra: 1 }];
    applyReply(target, {
      server_name: "srv",
      port_https: 1443,
      port_http: 1080,
      drive_list: ["C:", "D:"],
      hot_keys: hotKeys,
      open_link_after_boot: true,
      max_batch: 7,
    });
    expect(target).toEqual({
      serverName: "srv",
      portHttps: 1443,
      portHttp: 1080,
      driveListText: "C:\nD:",
      openLinkAfterBoot: true,
      hideConsoleOnStartup: false,
      maxBatch: 7,
      hotKeys: [{ name: "current_path", hot_key: "ctrl+`", param: "http://localhost/search" }],
      currentPassword: "typed",
    });
    target.hotKeys[0].hot_key = "alt+q";
    expect(hotKeys[0].hot_key).toBe("ctrl+`");
  });

  it("reads null lists as empty and keeps the numbers a reply lacks", () => {
    const target = form({ portHttps: 9443, maxBatch: 33 });
    applyReply(target, { drive_list: null, hot_keys: null, port_http: 81 });
    expect([
      target.driveListText,
      target.hotKeys,
      target.portHttps,
      target.portHttp,
      target.maxBatch,
    ]).toEqual(["", [], 9443, 81, 33]);
  });

  it("falls back without touching the console switch or the current password", () => {
    const target = form({
      hideConsoleOnStartup: true,
      currentPassword: "pw",
      hotKeys: [{ name: "a", hot_key: "b", param: "c" }],
    });
    applyFallback(target);
    expect(target).toEqual({
      serverName: "Querrin Server",
      portHttps: 443,
      portHttp: 80,
      driveListText: "C:\nD:\nE:",
      openLinkAfterBoot: true,
      hideConsoleOnStartup: true,
      maxBatch: 1000,
      hotKeys: [],
      currentPassword: "pw",
    });
  });
});
