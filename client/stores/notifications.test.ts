import { describe, expect, it, vi } from 'vitest';
import { createNotificationsStore, PAGE_SIZE, type NotificationsDeps } from './notifications';

const NOW = Date.parse('2025-05-14T12:00:00Z');

function page(count: number, startMinute = 0) {
  return Array.from({ length: count }, (_, i) => ({
    _id: `n${startMinute + i}`,
    title: `N ${startMinute + i}`,
    is_read: false,
    created_at: new Date(NOW - (startMinute + i) * 60_000).toISOString(),
  }));
}

function setup(over: Partial<NotificationsDeps> = {}) {
  const deps: NotificationsDeps = {
    list: vi.fn(async () => ({ items: page(PAGE_SIZE), unread_count: 40 })),
    unreadCount: vi.fn(async () => 5),
    markRead: vi.fn(async () => ({ unread_count: 1 })),
    now: () => NOW,
    ...over,
  };
  return { deps, store: createNotificationsStore(deps) };
}

describe('notifications store', () => {
  it('keeps paging while exactly 30 come back and stops at an empty page', async () => {
    const list = vi
      .fn<NotificationsDeps['list']>()
      .mockResolvedValueOnce({ items: page(PAGE_SIZE), unread_count: 40 })
      .mockResolvedValueOnce({ items: [], unread_count: 38 });
    const { store } = setup({ list });
    await store.getState().refresh();
    expect(store.getState()).toMatchObject({ hasMore: true, unreadCount: 40, isLoading: false });
    await store.getState().loadMore();
    expect(list).toHaveBeenLastCalledWith({ limit: 30, before: page(PAGE_SIZE)[29]?.created_at });
    expect(store.getState()).toMatchObject({ hasMore: false, unreadCount: 38, isLoadingMore: false });
    await store.getState().loadMore();
    expect(list).toHaveBeenCalledTimes(2);
  });

  it('sets hasMore false on a short first page and does not page an empty list', async () => {
    const { store, deps } = setup({ list: vi.fn(async () => ({ items: page(29), unread_count: 0 })) });
    await store.getState().refresh();
    expect(store.getState().hasMore).toBe(false);
    store.getState().reset();
    await store.getState().loadMore();
    expect(deps.list).toHaveBeenCalledTimes(1);
  });

  it('shows the load error and keeps the loaded items; a failed next page says "Failed to load more"', async () => {
    const list = vi
      .fn<NotificationsDeps['list']>()
      .mockResolvedValueOnce({ items: page(PAGE_SIZE), unread_count: 3 })
      .mockRejectedValueOnce(new Error('Service unavailable'))
      .mockRejectedValueOnce(new Error('boom'));
    const { store } = setup({ list });
    await store.getState().refresh();
    const refreshing = store.getState().refresh();
    expect(store.getState()).toMatchObject({ isRefreshing: true, isLoading: false });
    await refreshing;
    expect(store.getState()).toMatchObject({ error: 'Service unavailable', isRefreshing: false });
    expect(store.getState().items).toHaveLength(PAGE_SIZE);
    await store.getState().loadMore();
    expect(store.getState().error).toBe('Failed to load more');
  });

  it('marks locally at once, keeps an earlier read_at, and keeps the marks when the service fails', async () => {
    const earlier = '2025-05-01T08:00:00.000Z';
    const { store } = setup({
      list: vi.fn(async () => ({
        items: [...page(2), { _id: 'old', is_read: true, read_at: earlier, created_at: earlier }],
        unread_count: 2,
      })),
      markRead: vi.fn(async () => {
        throw new Error('offline');
      }),
    });
    await store.getState().refresh();
    await store.getState().markRead(['n0', 'old']);
    const byId = Object.fromEntries(store.getState().items.map((n) => [n._id, n]));
    expect(byId.n0).toMatchObject({ is_read: true, read_at: new Date(NOW).toISOString() });
    expect(byId.old?.read_at).toBe(earlier);
    expect(byId.n1?.is_read).toBe(false);
    expect(store.getState().unreadCount).toBe(2);
  });

  it('takes the count from the mark replies and sends nothing for no ids', async () => {
    const { store, deps } = setup();
    await store.getState().refresh();
    await store.getState().markRead([]);
    expect(deps.markRead).not.toHaveBeenCalled();
    const all = store.getState().markAllRead();
    expect(store.getState().unreadCount).toBe(0);
    expect(store.getState().items.every((n) => n.is_read)).toBe(true);
    await all;
    expect(deps.markRead).toHaveBeenCalledWith({ all: true });
    expect(store.getState().unreadCount).toBe(1);
  });

  it('ignores count failures and drops replies that arrive after a reset', async () => {
    let answer: (v: { items: unknown[]; unread_count: number }) => void = () => undefined;
    const { store } = setup({
      unreadCount: vi.fn(async () => {
        throw new Error('down');
      }),
      list: vi.fn(() => new Promise<{ items: unknown[]; unread_count: number }>((r) => (answer = r))),
    });
    await store.getState().refreshUnreadCount();
    expect(store.getState().unreadCount).toBe(0);
    const pending = store.getState().refresh();
    store.getState().reset();
    answer({ items: page(3), unread_count: 9 });
    await pending;
    expect(store.getState()).toMatchObject({ items: [], unreadCount: 0, isLoading: false });
  });
});
