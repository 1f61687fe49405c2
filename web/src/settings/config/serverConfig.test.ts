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
      notLoaded: [],
    });
    target.hotKeys[0].hot_key = "alt+q";
    expect(hotKeys[0].hot_key).toBe("ctrl+`");
  });

  const whole = {
    server_name: "srv",
    port_https: 1443,
    port_http: 1080,
    drive_list: ["A:"],
    hot_keys: [],
    open_link_after_boot: true,
    hide_console_on_startup: true,
    max_batch: 7,
  };
  it.each<[string, Record<string, unknown>, Partial<ConfigForm>, string[]]>([
    [
      "ports and batch as decimal texts",
      { port_https: "8443", port_http: " 8080 ", max_batch: "250" },
      {},
      [],
    ],
    ["a text for the drive list", { drive_list: "C:" }, { driveListText: "C:" }, []],
    [
      "switches as texts",
      { open_link_after_boot: "false", hide_console_on_startup: "true" },
      { openLinkAfterBoot: false },
      [],
    ],
    ["null lists", { drive_list: null, hot_keys: null }, { driveListText: "", hotKeys: [] }, []],
    ["no console switch", { hide_console_on_startup: undefined }, { hideConsoleOnStartup: false }, []],
    [
      "hot key rows with fields left out",
      { hot_keys: [{ hot_key: "ctrl+a" }, { name: "default_page", hot_key: "alt+q", param: "/search" }] },
      {
        hotKeys: [
          { name: "", hot_key: "ctrl+a", param: "" },
          { name: "default_page", hot_key: "alt+q", param: "/search" },
        ],
      },
      [],
    ],
    [
      "a null hot key and a drive that is no text",
      { hot_keys: [null, { name: "a", hot_key: "a", param: "" }], drive_list: ["C:", 5, "D:"] },
      { hotKeys: [], driveListText: "" },
      ["drive_list", "hot_keys"],
    ],
    [
      "hot keys as texts, drives as objects",
      { hot_keys: ["ctrl+k"], drive_list: [{ name: "C:" }] },
      { hotKeys: [], driveListText: "" },
      ["drive_list", "hot_keys"],
    ],
    [
      "a hot key sent as a list",
      { hot_keys: [{ name: "default_page", hot_key: ["ctrl", "k"], param: "/search" }] },
      { hotKeys: [] },
      ["hot_keys"],
    ],
    [
      "ports missing",
      { port_https: undefined, port_http: undefined },
      { portHttps: null, portHttp: null },
      ["port_https", "port_http"],
    ],
    [
      "a port out of range, a fraction, a word",
      { port_https: 70000, port_http: 80.5, max_batch: "many" },
      { portHttps: null, portHttp: null, maxBatch: null },
      ["port_https", "port_http", "max_batch"],
    ],
    ["a name that is no text", { server_name: 7 }, { serverName: "" }, ["server_name"]],
    [
      "lists of the wrong kind",
      { drive_list: 3, hot_keys: "ctrl+q" },
      { driveListText: "", hotKeys: [] },
      ["drive_list", "hot_keys"],
    ],
    [
      "switches of the wrong kind",
      { open_link_after_boot: 1, hide_console_on_startup: null },
      { openLinkAfterBoot: false, hideConsoleOnStartup: false },
      ["open_link_after_boot", "hide_console_on_startup"],
    ],
  ])("reads a reply with %s", (_label, changes, formChanges, notLoaded) => {
    const target = form({ currentPassword: "typed" });
    applyReply(target, { ...whole, ...changes });
    expect(target).toEqual({
      ...form({
        serverName: "srv",
        portHttps: typeof changes.port_https === "string" ? 8443 : 1443,
        portHttp: typeof changes.port_http === "string" ? 8080 : 1080,
        driveListText: "A:",
        openLinkAfterBoot: true,
        hideConsoleOnStartup: true,
        maxBatch: typeof changes.max_batch === "string" ? 250 : 7,
        currentPassword: "typed",
      }),
      ...formChanges,
      notLoaded,
    });
  });

  it("leaves the fields not loaded out of the update body, whatever the form holds", () => {
    const target = form({ currentPassword: "pw" });
    applyReply(target, { ...whole, port_https: "443x", drive_list: {}, open_link_after_boot: "yes" });
    target.openLinkAfterBoot = true;
    expect(configUpdateBody(target)).toEqual({
      current_password: "pw",
      server_name: "srv",
      port_http: 1080,
      hot_keys: null,
      hide_console_on_startup: true,
      max_batch: 7,
    });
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
      notLoaded: [],
    });
  });
});
