// Build settings: where the merchant cloud service and the public receipt pages live.
// Both default to the local cloud; a build may set VITE_SERVICE_HOST / VITE_RECEIPT_HOST.

declare global {
  // Set only by the test harness (an init script), so suites can point one build at their own cloud.
  var __TENDORA_TEST_SERVICE_HOST__: string | undefined;
}

const DEFAULT_HOST = 'http://127.0.0.1:8750';

function trimSlash(url: string): string {
  return url.replace(/\/+$/, '');
}

export function serviceHost(): string {
  return trimSlash(
    globalThis.__TENDORA_TEST_SERVICE_HOST__ ?? import.meta.env.VITE_SERVICE_HOST ?? DEFAULT_HOST,
  );
}

export function receiptHost(): string {
  return trimSlash(import.meta.env.VITE_RECEIPT_HOST ?? serviceHost());
}

export function apiBase(): string {
  return `${serviceHost()}/api/v1`;
}
