// Build settings: where the merchant cloud service and the public receipt pages live.
// Both default to the local cloud; a build may set VITE_SERVICE_HOST / VITE_RECEIPT_HOST.

declare global {
  // Set only by the test harness (an init script), so suites can point one build at their own cloud.
  var __TENDORA_TEST_SERVICE_HOST__: string | undefined;
}

const DEFAULT_HOST = 'http://127.0.0.1:8750';

/** The server address chosen on the sign-in screen, kept across sign-outs; absent means the default. */
export const SERVER_ADDRESS_KEY = 'tendora.server_address';

function savedServerAddress(): string | undefined {
  try {
    return globalThis.localStorage?.getItem(SERVER_ADDRESS_KEY) || undefined;
  } catch {
    return undefined;
  }
}

function trimSlash(url: string): string {
  return url.replace(/\/+$/, '');
}

export interface HostSources {
  testHost?: string | undefined;
  /** The address a till was pointed at on the sign-in screen. */
  savedHost?: string | undefined;
  buildHost?: string | undefined;
  /** The page's own address; `dev` when the development server serves it. */
  location?: { protocol: string; origin: string } | undefined;
  dev?: boolean;
}

/**
 * A till pointed at a server uses it. Otherwise a page served over http(s) talks to the service that
 * served it, whatever port that runs on; the desktop host's packed pages (and the development server)
 * use the build setting.
 */
export function pickServiceHost(src: HostSources): string {
  if (src.testHost) return trimSlash(src.testHost);
  if (src.savedHost) return trimSlash(src.savedHost);
  const loc = src.location;
  if (!src.dev && loc && (loc.protocol === 'http:' || loc.protocol === 'https:'))
    return trimSlash(loc.origin);
  return trimSlash(src.buildHost ?? DEFAULT_HOST);
}

function hostSources(): HostSources {
  return {
    testHost: globalThis.__TENDORA_TEST_SERVICE_HOST__,
    buildHost: import.meta.env.VITE_SERVICE_HOST,
    location: typeof location === 'undefined' ? undefined : location,
    dev: import.meta.env.DEV,
  };
}

export function serviceHost(): string {
  return pickServiceHost({ ...hostSources(), savedHost: savedServerAddress() });
}

/** Where this till talks to when no server address was chosen. */
export function defaultServiceHost(): string {
  return pickServiceHost(hostSources());
}

export function receiptHost(): string {
  return trimSlash(import.meta.env.VITE_RECEIPT_HOST ?? serviceHost());
}

export function apiBase(): string {
  return `${serviceHost()}/api/v1`;
}
