// The static-asset service worker is for plain browsers only; the desktop host serves the packed assets.
import { isDesktopHost } from '../../services/host/bridge';

let registered = false;

export function registerServiceWorker(): void {
  if (registered || isDesktopHost() || typeof navigator === 'undefined' || !('serviceWorker' in navigator))
    return;
  registered = true;
  const register = () => {
    navigator.serviceWorker.register('/sw.js').catch(() => {
      // The client works without it.
    });
  };
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}

const WARMED_KEY = 'sw_warmed_build';

function storedBuild(): string | null {
  try {
    return localStorage.getItem(WARMED_KEY);
  } catch {
    return null;
  }
}

/**
 * Runs once per build, as soon as a service worker controls the page (plain browsers only). Screens load
 * on demand, so the app fetches them all once under the worker; a screen never opened before then still
 * opens offline. A new build (a new entry script) warms the cache again.
 */
export function whenServiceWorkerControls(run: () => void): void {
  if (isDesktopHost() || typeof navigator === 'undefined' || !('serviceWorker' in navigator)) return;
  const build = document.querySelector<HTMLScriptElement>('script[type="module"][src]')?.src ?? '';
  if (storedBuild() === build) return;
  const once = () => {
    run();
    try {
      localStorage.setItem(WARMED_KEY, build);
    } catch {
      // Without storage the cache is simply warmed again next time.
    }
  };
  const container = navigator.serviceWorker;
  if (container.controller) once();
  else container.addEventListener('controllerchange', once, { once: true });
}
