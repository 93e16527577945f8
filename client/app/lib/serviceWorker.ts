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

/**
 * Runs once a service worker controls the page (plain browsers only). Screens load on demand, so the app
 * fetches them all once under the worker; a screen never opened before then still opens offline.
 */
export function whenServiceWorkerControls(run: () => void): void {
  if (isDesktopHost() || typeof navigator === 'undefined' || !('serviceWorker' in navigator)) return;
  const container = navigator.serviceWorker;
  if (container.controller) run();
  else container.addEventListener('controllerchange', run, { once: true });
}
