// The session store of the running app, wired to the real services.
import { authAPI } from '../services/api/auth';
import { setOnUnauthorized } from '../services/api/client';
import { sellerAPI } from '../services/api/seller';
import { getBaseURL, getToken } from '../services/api/session';
import {
  clearAllTables,
  clearOutbox,
  clearSyncMeta,
  enqueue,
  hydrateOutbox,
  outboxSnapshot,
  setDeviceCode,
  startSync,
  stopSync,
} from '../services/sync';
import { SYNC_TABLES, type SyncTableName } from '../services/records';
import { createAuthStore } from './session';
import type { QueuedWrite } from './shopData';

export { queuedLogoutMessage, INVALID_SESSION_MESSAGE } from './session';
export type { AuthState, LogoutOptions } from './session';
export type { QueuedCounts } from './shopData';

// This build carries no web-push configuration, so no push token is ever registered and there is
// nothing to delete at logout; the notifications module replaces this once it registers one.
let unregisterPush: () => Promise<void> = async () => {};

export function setPushUnregister(fn: () => Promise<void>): void {
  unregisterPush = fn;
}

export const useAuthStore = createAuthStore({
  startSync,
  stopSync,
  clearAllTables,
  clearOutbox,
  clearSyncMeta,
  hydrateOutbox,
  outboxSnapshot,
  enqueue: (write: QueuedWrite) => {
    if (!(SYNC_TABLES as readonly string[]).includes(write.table)) return Promise.resolve(null);
    return enqueue({
      id: write.id,
      table: write.table as SyncTableName,
      op: write.op,
      row: { ...write.row, _id: String(write.row._id ?? '') },
    });
  },
  login: authAPI.login,
  register: authAPI.register,
  getProfile: sellerAPI.getProfile,
  unregisterPush: () => unregisterPush(),
  setOnUnauthorized,
  getToken,
  getBaseURL,
  setDeviceCode,
  storage: localStorage,
});
