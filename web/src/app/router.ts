// The routes table (history mode, each view loaded on its first visit) and the sign-in guard.
import {
  createRouter,
  createWebHistory,
  type RouteLocationNormalized,
  type RouteLocationRaw,
  type RouteRecordRaw,
  type RouterHistory,
} from "vue-router";
import { storedToken } from "./api";

declare module "vue-router" {
  interface RouteMeta {
    requiresAuth?: boolean;
  }
}

export const routes: RouteRecordRaw[] = [
  { path: "/", redirect: "/login" },
  { path: "/login", name: "Login", component: () => import("@/login/LoginView.vue") },
  {
    path: "/search",
    name: "Search",
    component: () => import("@/search/SearchView.vue"),
    meta: { requiresAuth: true },
  },
  {
    path: "/content-search",
    name: "ContentSearch",
    component: () => import("@/content-search/ContentSearchView.vue"),
    meta: { requiresAuth: true },
  },
  {
    path: "/quick-launcher",
    name: "QuickLauncher",
    component: () => import("@/quick-launcher/QuickLauncherView.vue"),
    meta: { requiresAuth: true },
  },
  {
    path: "/launcher-panel",
    name: "LauncherPanel",
    component: () => import("@/launcher-panel/LauncherPanelView.vue"),
    meta: { requiresAuth: true },
  },
  {
    path: "/settings",
    name: "Settings",
    component: () => import("@/settings/SettingsView.vue"),
    meta: { requiresAuth: true },
  },
];

/** Only the presence of a token counts, never whether the server still accepts it. */
export function signInGuard(to: RouteLocationNormalized, token: string): true | RouteLocationRaw {
  return to.meta.requiresAuth && !token ? { name: "Login" } : true;
}

export function createAppRouter(history: RouterHistory = createWebHistory()) {
  const router = createRouter({ history, routes });
  router.beforeEach((to) => signInGuard(to, storedToken()));
  return router;
}
