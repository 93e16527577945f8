// The session store, built over injected I/O so its rules (restoration, opening, the strict logout order,
// expiry) are tested against fakes. `auth.ts` wires the real services.
import { create } from 'zustand';
import type { LoginChallenge, RegisterBody, SessionStaff } from '../services/api/auth';
import { isApiError } from '../services/api/http';
import { sellerSchema, type Seller } from '../services/api/seller';
import { staffSessionSchema } from '../services/api/auth';
import { SESSION_KEYS } from '../services/api/session';
import type { PermissionKey } from '../services/records/staff';
import {
  claimShopData,
  countQueued,
  discardShopData,
  type QueuedCounts,
  type ShopDataDeps,
} from './shopData';

export const INVALID_SESSION_MESSAGE =
  'Login verification did not return a valid session. Please sign in again.';

export interface SyncOptions {
  getToken: () => Promise<string | null>;
  getBaseURL: () => string;
}

export interface SessionDeps extends ShopDataDeps {
  startSync(options: SyncOptions): Promise<void>;
  stopSync(): Promise<void>;
  login(body: { email: string; password: string }): Promise<{ data: unknown }>;
  register(body: RegisterBody): Promise<{ data: unknown }>;
  getProfile(): Promise<{ data: unknown }>;
  unregisterPush(): Promise<void>;
  setOnUnauthorized(callback: (() => void) | null): void;
  getToken: () => Promise<string | null>;
  getBaseURL: () => string;
  /** Hands the device code of a session reply to the sync layer (offline receipt numbers). */
  setDeviceCode?(code: unknown): Promise<void>;
}

export interface LogoutOptions {
  /**
   * Asked when unsent writes are still queued; answering false keeps the session. Without it they are
   * discarded, as a logout always does.
   */
  confirmDiscard?: (queued: QueuedCounts) => Promise<boolean>;
}

export interface SessionReplyInput {
  token?: string | null;
  seller?: unknown;
  staff?: unknown;
  device_code?: unknown;
}

export interface AuthState {
  token: string | null;
  seller: Seller | null;
  staff: SessionStaff | null;
  isAuthenticated: boolean;
  isLoading: boolean;
  isReady: boolean;
  isStaff: boolean;
  initialize(): Promise<void>;
  login(email: string, password: string): Promise<LoginChallenge | unknown>;
  completeLogin(reply: SessionReplyInput): Promise<void>;
  loginAsStaff(token: string, staff: unknown, seller: unknown, deviceCode?: unknown): Promise<void>;
  register(body: RegisterBody): Promise<void>;
  loadSellerProfile(): Promise<void>;
  logout(options?: LogoutOptions): Promise<boolean>;
  /** The writes a logout would discard now. */
  queuedWrites(): Promise<QueuedCounts>;
  setSeller(seller: Seller): void;
  setStaff(staff: SessionStaff): void;
  /** A fresh token for this same session (a password change ends the older ones). */
  replaceToken(token: string): void;
  hasPermission(key: PermissionKey): boolean;
}

const signedOut = {
  token: null,
  seller: null,
  staff: null,
  isAuthenticated: false,
  isStaff: false,
} as const;

function warn(message: string, err: unknown): void {
  console.warn(`[session] ${message}`, err);
}

function parseJson(text: string | null): unknown {
  if (!text) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

function isUnauthorized(err: unknown): boolean {
  return isApiError(err) && err.response?.status === 401;
}

/** "{n} sale{s} …" for the second logout confirmation. */
export function queuedLogoutMessage(queued: QueuedCounts): string {
  const other = queued.total - queued.sales;
  const parts: string[] = [];
  if (queued.sales > 0) parts.push(`${queued.sales} sale${queued.sales === 1 ? '' : 's'} recorded offline`);
  if (other > 0) parts.push(`${other} other offline change${other === 1 ? '' : 's'}`);
  const verb = queued.total === 1 ? 'has' : 'have';
  return `${parts.join(' and ')} ${verb} not reached the service yet. Logging out deletes them from this device.`;
}

export function createAuthStore(deps: SessionDeps) {
  // Bumped whenever a session opens or ends, so a late profile reply cannot touch a newer session.
  let epoch = 0;
  let initialized = false;
  let ending: Promise<void> | null = null;

  const startSync = () => {
    deps
      .startSync({ getToken: deps.getToken, getBaseURL: deps.getBaseURL })
      .catch((err: unknown) => warn('The sync engine did not start', err));
  };

  const removeSessionKeys = () => {
    for (const key of Object.values(SESSION_KEYS)) deps.storage.removeItem(key);
  };

  const store = create<AuthState>()((set, get) => {
    async function open(token: string, seller: Seller, staff: SessionStaff | null): Promise<void> {
      await claimShopData(seller._id, deps);
      epoch += 1;
      deps.storage.setItem(SESSION_KEYS.token, token);
      deps.storage.setItem(SESSION_KEYS.seller, JSON.stringify(seller));
      if (staff) deps.storage.setItem(SESSION_KEYS.staff, JSON.stringify(staff));
      else deps.storage.removeItem(SESSION_KEYS.staff);
      set({ token, seller, staff, isAuthenticated: true, isStaff: staff !== null, isLoading: false });
      startSync();
    }

    /** Opens a session from a reply; on a bad reply no token of it stays stored. */
    async function openFromReply(reply: SessionReplyInput): Promise<void> {
      const seller = sellerSchema.safeParse(reply.seller);
      const staff = reply.staff == null ? null : staffSessionSchema.safeParse(reply.staff);
      const dropStrayToken = () => {
        if (deps.storage.getItem(SESSION_KEYS.token) !== get().token)
          deps.storage.removeItem(SESSION_KEYS.token);
      };
      if (!reply.token || !seller.success || (staff !== null && !staff.success)) {
        dropStrayToken();
        throw new Error(INVALID_SESSION_MESSAGE);
      }
      try {
        if (reply.device_code !== undefined) {
          await deps
            .setDeviceCode?.(reply.device_code)
            .catch((err: unknown) => warn('The device code was not kept', err));
        }
        await open(reply.token, seller.data, staff?.data ?? null);
      } catch (err) {
        dropStrayToken();
        throw err;
      }
    }

    async function queuedWrites(): Promise<QueuedCounts> {
      await deps.hydrateOutbox();
      return countQueued(deps.outboxSnapshot());
    }

    async function checkProfile(mine: number): Promise<void> {
      try {
        const { data } = await deps.getProfile();
        const fresh = sellerSchema.safeParse(data);
        if (fresh.success && epoch === mine) get().setSeller(fresh.data);
      } catch (err) {
        // Anything but a 401 (no network, say) keeps the restored session: the shop opens offline.
        if (isUnauthorized(err) && (ending !== null || epoch === mine)) await endExpired();
      }
    }

    return {
      ...signedOut,
      isLoading: false,
      isReady: false,

      async initialize() {
        if (initialized) return;
        initialized = true;
        try {
          const token = deps.storage.getItem(SESSION_KEYS.token);
          const seller = sellerSchema.safeParse(parseJson(deps.storage.getItem(SESSION_KEYS.seller)));
          if (!token || !seller.success) return;
          const staffParsed = staffSessionSchema.safeParse(
            parseJson(deps.storage.getItem(SESSION_KEYS.staff)),
          );
          const staff = staffParsed.success ? staffParsed.data : null;
          set({ token, seller: seller.data, staff, isAuthenticated: true, isStaff: staff !== null });
          const mine = ++epoch;

          await claimShopData(seller.data._id, deps);
          startSync();
          // The app opens from the stored seller at once; the profile check runs behind it.
          set({ isReady: true });
          void checkProfile(mine);
        } catch (err) {
          warn('Restoring the session failed', err);
        } finally {
          set({ isReady: true });
        }
      },

      async login(email, password) {
        set({ isLoading: true });
        try {
          return (await deps.login({ email, password })).data;
        } finally {
          set({ isLoading: false });
        }
      },

      completeLogin: (reply) => openFromReply(reply),

      loginAsStaff: (token, staff, seller, deviceCode) =>
        openFromReply({ token, staff, seller, device_code: deviceCode }),

      async register(body) {
        set({ isLoading: true });
        try {
          const { data } = await deps.register(body);
          const reply = (typeof data === 'object' && data !== null ? data : {}) as SessionReplyInput;
          await openFromReply({
            token: reply.token,
            seller: reply.seller,
            staff: null,
            device_code: reply.device_code,
          });
        } finally {
          set({ isLoading: false });
        }
      },

      async loadSellerProfile() {
        const mine = epoch;
        try {
          const { data } = await deps.getProfile();
          const fresh = sellerSchema.safeParse(data);
          if (fresh.success && epoch === mine && get().isAuthenticated) get().setSeller(fresh.data);
        } catch {
          // A profile that cannot be re-read leaves the stored one in place.
        }
      },

      async logout(options = {}) {
        if (ending) {
          await ending;
          return true;
        }
        if (options.confirmDiscard) {
          const queued = await queuedWrites();
          if (queued.total > 0 && !(await options.confirmDiscard(queued))) return false;
        }
        epoch += 1;
        await deps.unregisterPush().catch((err: unknown) => warn('Push delivery was not unregistered', err));
        await deps.stopSync();
        await discardShopData(deps);
        removeSessionKeys();
        set(signedOut);
        return true;
      },

      queuedWrites,

      setSeller(seller) {
        deps.storage.setItem(SESSION_KEYS.seller, JSON.stringify(seller));
        set({ seller });
      },

      setStaff(staff) {
        deps.storage.setItem(SESSION_KEYS.staff, JSON.stringify(staff));
        set({ staff });
      },

      replaceToken(token) {
        if (!get().isAuthenticated || !token) return;
        deps.storage.setItem(SESSION_KEYS.token, token);
        set({ token });
      },

      hasPermission(key) {
        const { isAuthenticated, isStaff, staff } = get();
        if (!isAuthenticated) return false;
        if (!isStaff) return true;
        return staff?.permissions?.includes(key) ?? false;
      },
    };
  });

  // The token ran out: the session ends, but the shop's local data and unsent writes stay (see shopData).
  function endExpired(): Promise<void> {
    ending ??= (async () => {
      epoch += 1;
      try {
        await deps.unregisterPush().catch((err: unknown) => warn('Push delivery was not unregistered', err));
        await deps.stopSync();
      } catch (err) {
        warn('The sync engine did not stop cleanly', err);
      }
      removeSessionKeys();
      store.setState(signedOut);
    })().finally(() => {
      ending = null;
    });
    return ending;
  }

  deps.setOnUnauthorized(() => {
    if (store.getState().isAuthenticated) void endExpired();
  });

  return store;
}
