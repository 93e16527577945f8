// The route tree of the running app, built from the files under app/ (see routeTree.ts).
import type { ComponentType } from 'react';
import { createBrowserRouter, Outlet, type RouteObject } from 'react-router-dom';
import { AppGate } from './gates';
import { Loader } from './Loader';
import { RootError } from './RootError';
import { buildRouteTree, type RouteNode } from './routeTree';

type RouteModule = { default: ComponentType };

// Only the root layout and the not-found screen ship in the entry script; every group layout and screen
// loads when first needed, so the sign-in screens do not wait for the shop's shell.
const eager = import.meta.glob<RouteModule>(['../_layout.tsx', '../+not-found.tsx'], { eager: true });
const lazy = import.meta.glob<RouteModule>([
  '../**/*.tsx',
  '!../_layout.tsx',
  '!../+not-found.tsx',
  '!../**/lib/**',
  '!../**/components/**',
  '!../**/*.test.tsx',
]);

const GATES: Record<string, ComponentType> = { '(app)': AppGate };

const key = (file: string) => `../${file}`;

/** The module of a route file: at hand when it ships in the entry script, else loaded on first use. */
function component(file: string): Pick<RouteObject, 'Component' | 'lazy'> {
  const loaded = eager[key(file)];
  if (loaded) return { Component: loaded.default };
  const load = lazy[key(file)];
  if (!load) throw new Error(`No module for ${file}`);
  return { lazy: async () => ({ Component: (await load()).default }) };
}

function toRoutes(node: RouteNode): RouteObject[] {
  if (node.kind === 'screen') return [{ id: node.file, path: node.path, ...component(node.file) }];
  const children = node.children.flatMap(toRoutes);
  let routes: RouteObject[] = node.layout
    ? [{ id: node.layout, ...component(node.layout), children }]
    : children;
  const gate = GATES[node.dir];
  if (gate) routes = [{ id: `gate:${node.dir}`, Component: gate, children: routes }];
  return routes;
}

export function appRoutes(): RouteObject[] {
  const files = [...Object.keys(eager), ...Object.keys(lazy)].map((k) => k.slice(3));
  const root = buildRouteTree(files);
  const rootLayout = root.layout ? eager[key(root.layout)] : undefined;
  return [
    {
      id: 'root',
      path: '/',
      Component: rootLayout?.default ?? Outlet,
      HydrateFallback: Loader,
      ErrorBoundary: RootError,
      children: root.children.flatMap(toRoutes),
    },
  ];
}

/**
 * Fetches every file the page has loaded so far (scripts, styles, fonts, images) and every screen module
 * once more, now through the service worker, so it holds them all: the first visit loaded its files before
 * the worker took over, and screens load only when first opened.
 */
export function warmOfflineCache(): void {
  const loaded = performance
    .getEntriesByType('resource')
    .map((entry) => new URL(entry.name))
    .filter((url) => url.origin === location.origin && !url.pathname.startsWith('/api/'));
  for (const url of loaded) fetch(url).catch(() => undefined);
  for (const load of Object.values(lazy)) load().catch(() => undefined);
}

export function createAppRouter() {
  return createBrowserRouter(appRoutes());
}
