import { afterEach, describe, expect, it, vi } from "vitest";
import { createMemoryHistory, type RouteLocationNormalized } from "vue-router";
import { initialApiBaseUrl } from "@/app/apiBaseUrl";
import { addressWithParams, onNavigate, onNavigateWithParams, type PageControl } from "@/app/hostEvents";
import { parseNavigatePayload } from "@/app/navigatePayload";
import { createAppRouter, routes, signInGuard } from "@/app/router";

const utf8Base64 = (text: string) => Buffer.from(text, "utf8").toString("base64");

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe("initial base URL", () => {
  it.each([
    [null, "http:", "http://localhost:80"],
    [null, "https:", "https://localhost:443"],
    ["", "https:", "https://localhost:443"],
    ["http://nas:8080/", "https:", "http://nas:8080/"],
  ])("stored %j on an %s page gives %s", (stored, protocol, expected) => {
    expect(initialApiBaseUrl(stored, protocol)).toBe(expected);
  });
});

describe("navigate payload", () => {
  it.each([
    ["/search", "/search", {}],
    [
      `/search?${utf8Base64('{"path":"D:\\\\照片","n":2,"x":null}')}`,
      "/search",
      { path: "D:\\照片", n: "2", x: null },
    ],
    [`/settings?${utf8Base64('{"a":"1"}')}?ignored`, "/settings", { a: "1" }],
    [`/search?  ${utf8Base64('{"a":"b"}')}\n`, "/search", { a: "b" }],
  ])("reads %j", (payload, path, query) => {
    const target = parseNavigatePayload(payload);
    expect(target).toEqual({ path, query });
  });

  it.each([
    ["not base64", "/search?%%%"],
    ["not UTF-8", `/search?${Buffer.from([0xff, 0xfe]).toString("base64")}`],
    ["not JSON", `/search?${utf8Base64("{path")}`],
    ["not an object", `/search?${utf8Base64("[1,2]")}`],
  ])("drops parameters that are %s but keeps the path", (_, payload) => {
    const target = parseNavigatePayload(payload);
    expect(target.path).toBe("/search");
    expect(target.query).toEqual({});
    expect(target.error).toBeDefined();
  });

  it("decodes base64 of non-ASCII UTF-8 text", () => {
    const target = parseNavigatePayload(`/search?${utf8Base64(JSON.stringify({ path: "Москва ÿ 照片" }))}`);
    expect(target.query).toEqual({ path: "Москва ÿ 照片" });
  });
});

describe("sign-in guard", () => {
  const to = (path: string) =>
    ({ path, meta: routes.find((r) => r.path === path)?.meta ?? {} }) as RouteLocationNormalized;

  it.each([
    ["/search", "", { name: "Login" }],
    ["/settings", "", { name: "Login" }],
    ["/settings", "anything", true],
    ["/login", "", true],
    ["/unknown", "", true],
  ])("%s with token %j", (path, token, expected) => {
    expect(signInGuard(to(path), token)).toEqual(expected);
  });

  it("marks every view but the sign-in view as needing a token", () => {
    const guarded = routes.filter((r) => r.meta?.requiresAuth).map((r) => r.name);
    expect(guarded).toEqual(["Search", "ContentSearch", "QuickLauncher", "LauncherPanel", "Settings"]);
  });
});

describe("navigate-with-params address", () => {
  const ORIGIN = "http://page.test";
  const params = utf8Base64(JSON.stringify({ path: "D:\\ÿ\\Москва" }));

  it("keeps base64's '+', '/' and '=' in the parameter name", () => {
    expect(params).toMatch(/\+.*\/|\/.*\+/);
    const url = addressWithParams(ORIGIN, "/search", params)!;
    expect(url.search).not.toMatch(/[+/]/);
    expect([...url.searchParams]).toEqual([[params, ""]]);
  });

  it.each(["http://elsewhere.test/search", "//elsewhere.test/search", "https://page.test/search"])(
    "refuses %s",
    (route) => {
      expect(addressWithParams(ORIGIN, route, params)).toBeNull();
    },
  );
});

describe("host event handlers", () => {
  async function routerAt(path: string) {
    localStorage.setItem("access_token", "t");
    const router = createAppRouter(createMemoryHistory());
    // Lazy views are not needed to test where the router goes.
    for (const route of router.getRoutes()) route.components = { default: { render: () => null } };
    await router.push(path);
    return router;
  }

  function fakePage(): PageControl & { replaced: string[]; reloads: number } {
    const page = {
      origin: "http://page.test",
      replaced: [] as string[],
      reloads: 0,
      replaceAddress: (url: string) => page.replaced.push(url),
      reload: () => page.reloads++,
    };
    return page;
  }

  it("reloads for the route shown and navigates for another, the address replaced first", async () => {
    const params = utf8Base64('{"path":"D:\\\\x"}');
    const router = await routerAt("/search");
    const same = fakePage();
    await onNavigateWithParams(router, { route: "/search", params }, same);
    expect([same.replaced.length, same.reloads, router.currentRoute.value.path]).toEqual([1, 1, "/search"]);

    const other = fakePage();
    await onNavigateWithParams(router, { route: "/settings", params }, other);
    expect(other.reloads).toBe(0);
    expect(router.currentRoute.value.path).toBe("/settings");
    expect(Object.keys(router.currentRoute.value.query)).toEqual([params]);
    expect(new URL(other.replaced[0]).searchParams.has(params)).toBe(true);
  });

  it.each([
    { route: "", params: "x" },
    { route: "/settings", params: "" },
    null,
    "text",
    { route: 1, params: "x" },
  ])("ignores %j", async (payload) => {
    const router = await routerAt("/search");
    const page = fakePage();
    await onNavigateWithParams(router, payload, page);
    expect([page.replaced.length, page.reloads, router.currentRoute.value.path]).toEqual([0, 0, "/search"]);
  });

  it("navigates for a new path only", async () => {
    const router = await routerAt("/search");
    const push = vi.spyOn(router, "push");
    await onNavigate(router, "/search");
    await onNavigate(router, "");
    expect(push).not.toHaveBeenCalled();
    await onNavigate(router, "/settings");
    expect(router.currentRoute.value.path).toBe("/settings");
  });
});
