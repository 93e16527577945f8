// Routes from file paths under app/: `(auth)/login.tsx` is /login, `order/[id].tsx` is /order/:id,
// `index.tsx` is its folder's own path, `_layout.tsx` wraps its folder, `+not-found.tsx` takes every
// unknown path. Groups in parentheses shape the tree but never the path. Pure: no React, no Vite.

export interface ScreenRoute {
  kind: 'screen';
  file: string;
  /** The path as the router matches it: `/order/:id`, or `*` for the not-found screen. */
  path: string;
}

export interface FolderRoute {
  kind: 'folder';
  /** The folder relative to app/, '' for app/ itself. */
  dir: string;
  layout: string | null;
  children: RouteNode[];
}

export type RouteNode = ScreenRoute | FolderRoute;

/** Whether a file under app/ is a route (screens and layouts), not a helper, model or test. */
export function isRouteFile(file: string): boolean {
  if (!file.endsWith('.tsx')) return false;
  if (/\.(test|spec)\.tsx$/.test(file)) return false;
  const folders = file.split('/').slice(0, -1);
  return !folders.some((f) => f === 'components' || f === 'lib' || f === '__fixtures__');
}

const isGroup = (segment: string) => /^\(.+\)$/.test(segment);

function pathSegment(segment: string): string {
  const param = /^\[(.+)\]$/.exec(segment);
  return param ? `:${param[1]}` : segment;
}

/** The router path of a screen file, or null for a layout. */
export function routePathOf(file: string): string | null {
  const parts = file.replace(/\.tsx$/, '').split('/');
  const name = parts.pop() ?? '';
  if (name === '_layout') return null;
  if (name === '+not-found') return '*';
  const segments = [...parts, name].filter((s) => !isGroup(s) && s !== 'index').map(pathSegment);
  return `/${segments.join('/')}`;
}

function dirOf(file: string): string {
  const i = file.lastIndexOf('/');
  return i < 0 ? '' : file.slice(0, i);
}

/**
 * The nested route tree: one folder node per folder, its layout (if any) wrapping everything below it.
 * Two screens with the same path are a mistake in the tree and throw.
 */
export function buildRouteTree(files: readonly string[]): FolderRoute {
  const routes = files.filter(isRouteFile).sort();
  const seen = new Map<string, string>();
  const folders = new Map<string, FolderRoute>();

  const folder = (dir: string): FolderRoute => {
    const existing = folders.get(dir);
    if (existing) return existing;
    const node: FolderRoute = { kind: 'folder', dir, layout: null, children: [] };
    folders.set(dir, node);
    if (dir !== '') folder(dirOf(dir)).children.push(node);
    return node;
  };

  folder('');
  for (const file of routes) {
    const node = folder(dirOf(file));
    const path = routePathOf(file);
    if (path === null) {
      node.layout = file;
      continue;
    }
    const clash = seen.get(path);
    if (clash) throw new Error(`Two screens claim the path ${path}: ${clash} and ${file}`);
    seen.set(path, file);
    node.children.push({ kind: 'screen', file, path });
  }
  return folders.get('') as FolderRoute;
}

/** Every screen of the tree, in file order. */
export function screensOf(node: RouteNode): ScreenRoute[] {
  return node.kind === 'screen' ? [node] : node.children.flatMap(screensOf);
}

/**
 * The page shells written beside index.html, so a plain static server finds a page for every screen path:
 * `/settings/printer` → settings/printer.html, `/order/:id` → order/[id].html.
 */
export function pageShellFiles(files: readonly string[]): string[] {
  return screensOf(buildRouteTree(files))
    .map((s) => s.path)
    .filter((p) => p !== '/' && p !== '*')
    .map((p) =>
      p
        .slice(1)
        .split('/')
        .map((s) => (s.startsWith(':') ? `[${s.slice(1)}]` : s))
        .join('/'),
    )
    .map((p) => `${p}.html`)
    .sort();
}
