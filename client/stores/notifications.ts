// The notification centre's list and the bell's unread count, over the service's notifications group.
import { create } from 'zustand';
import { failureText } from '../services/api/http';
import { notificationsAPI } from '../services/api/notifications';
import { parseNotifications, type AppNotification } from '../services/notifications/record';

export const PAGE_SIZE = 30;

export interface NotificationsDeps {
  list(query: { limit: number; before?: string }): Promise<{ items: unknown[]; unread_count: number }>;
  unreadCount(): Promise<number>;
  markRead(body: { ids: string[] } | { all: true }): Promise<{ unread_count: number }>;
  now(): number;
}

export interface NotificationsState {
  items: AppNotification[];
  unreadCount: number;
  isLoading: boolean;
  isRefreshing: boolean;
  isLoadingMore: boolean;
  hasMore: boolean;
  error: string | null;
  refresh(): Promise<void>;
  loadMore(): Promise<void>;
  refreshUnreadCount(): Promise<void>;
  markRead(ids: readonly string[]): Promise<void>;
  markAllRead(): Promise<void>;
  reset(): void;
}

const initial = {
  items: [] as AppNotification[],
  unreadCount: 0,
  isLoading: false,
  isRefreshing: false,
  isLoadingMore: false,
  hasMore: true,
  error: null as string | null,
};

export function createNotificationsStore(deps: NotificationsDeps) {
  // Bumped by reset, so replies of an ended session never fill the next one's store.
  let generation = 0;

  return create<NotificationsState>()((set, get) => ({
    ...initial,

    async refresh() {
      const mine = generation;
      set(get().items.length === 0 ? { isLoading: true, error: null } : { isRefreshing: true, error: null });
      try {
        const reply = await deps.list({ limit: PAGE_SIZE });
        if (mine !== generation) return;
        set({
          items: parseNotifications(reply.items),
          unreadCount: reply.unread_count,
          hasMore: reply.items.length >= PAGE_SIZE,
        });
      } catch (err) {
        if (mine === generation) set({ error: failureText(err, 'Failed to load notifications') });
      } finally {
        if (mine === generation) set({ isLoading: false, isRefreshing: false });
      }
    },

    async loadMore() {
      const { isLoadingMore, hasMore, items } = get();
      const before = items.at(-1)?.created_at;
      if (isLoadingMore || !hasMore || items.length === 0 || !before) return;
      const mine = generation;
      set({ isLoadingMore: true });
      try {
        const reply = await deps.list({ limit: PAGE_SIZE, before });
        if (mine !== generation) return;
        const seen = new Set(get().items.map((n) => n._id));
        const more = parseNotifications(reply.items).filter((n) => !seen.has(n._id));
        set({
          items: [...get().items, ...more],
          unreadCount: reply.unread_count,
          hasMore: reply.items.length >= PAGE_SIZE,
        });
      } catch {
        if (mine === generation) set({ error: 'Failed to load more' });
      } finally {
        if (mine === generation) set({ isLoadingMore: false });
      }
    },

    async refreshUnreadCount() {
      const mine = generation;
      try {
        const unreadCount = await deps.unreadCount();
        if (mine === generation) set({ unreadCount });
      } catch {
        // The next poll tries again.
      }
    },

    async markRead(ids) {
      if (ids.length === 0) return;
      const mine = generation;
      const wanted = new Set(ids);
      const at = new Date(deps.now()).toISOString();
      set({
        items: get().items.map((n) =>
          wanted.has(n._id) && !n.is_read ? { ...n, is_read: true, read_at: at } : n,
        ),
      });
      try {
        const reply = await deps.markRead({ ids: [...wanted] });
        if (mine === generation) set({ unreadCount: reply.unread_count });
      } catch {
        // The local marks stay; the next refresh shows the service's state.
      }
    },

    async markAllRead() {
      const mine = generation;
      const at = new Date(deps.now()).toISOString();
      set({
        items: get().items.map((n) => (n.is_read ? n : { ...n, is_read: true, read_at: at })),
        unreadCount: 0,
      });
      try {
        const reply = await deps.markRead({ all: true });
        if (mine === generation) set({ unreadCount: reply.unread_count });
      } catch {
        // As for markRead.
      }
    },

    reset() {
      generation += 1;
      set({ ...initial });
    },
  }));
}

export const useNotificationsStore = createNotificationsStore({
  list: notificationsAPI.list,
  unreadCount: notificationsAPI.unreadCount,
  markRead: notificationsAPI.markRead,
  now: () => Date.now(),
});
