// The route tree of the running app, built from the files under app/ (see routeTree.ts).
import type { ComponentType } from 'react';
import { createBrowserRouter, Outlet, type RouteObject } from 'react-router-dom';
import { AppGate } from './gates';
import { Loader } from './Loader';
import { RootError } from './RootError';
import { buildRouteTree, type RouteNode } from './routeTree';

type RouteModule = { default: ComponentType };

const layouts = import.meta.glob<RouteModule>(['../**/_layout.tsx', '../+not-found.tsx'], { eager: true });
const screens = import.meta.glob<RouteModule>([
  '../**/*.tsx',
  '!../**/_layout.tsx',
  '!../+not-found.tsx',
  '!../**/lib/**',
  '!../**/components/**',
  '!../**/*.test.tsx',
]);

const GATES: Record<string, ComponentType> = { '(app)': AppGate };

const key = (file: string) => `../${file}`;

function screenRoute(file: string, path: string): RouteObject {
  const eager = layouts[key(file)];
  if (eager) return { id: file, path, Component: eager.default };
  const load = screens[key(file)];
  if (!load) throw new Error(`No module for ${file}`);
  return { id: file, path, lazy: async () => ({ Component: (await load()).default }) };
}

function toRoutes(node: RouteNode): RouteObject[] {
  if (node.kind === 'screen') return [screenRoute(node.file, node.path)];
  const children = node.children.flatMap(toRoutes);
  const layout = node.layout ? layouts[key(node.layout)] : undefined;
  let routes = layout ? [{ id: node.layout ?? node.dir, Component: layout.default, children }] : children;
  const gate = GATES[node.dir];
  if (gate) routes = [{ id: `gate:${node.dir}`, Component: gate, children: routes }];
  return routes;
}

export function appRoutes(): RouteObject[] {
  const files = [...Object.keys(layouts), ...Object.keys(screens)].map((k) => k.slice(3));
  const root = buildRouteTree(files);
  const rootLayout = root.layout ? layouts[key(root.layout)] : undefined;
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
  for (const load of Object.values(screens)) load().catch(() => undefined);
}

export function createAppRouter() {
  return createBrowserRouter(appRoutes());
}
