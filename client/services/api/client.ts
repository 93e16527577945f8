// The shared `api` client, wired to the browser: fetch, the stored token and the offline-mode switch.
import { ensureForcedOfflineHydrated, isForcedOffline } from '../sync';
import { createApiClient } from './http';
import { getBaseURL, readStoredToken } from './session';

export const api = createApiClient({
  baseURL: getBaseURL,
  readToken: readStoredToken,
  offlineMode: { ensureHydrated: ensureForcedOfflineHydrated, isOn: isForcedOffline },
  fetch: (input, init) => fetch(input, init),
  now: () => Date.now(),
});

export const setOnUnauthorized = api.setOnUnauthorized;
