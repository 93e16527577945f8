import { describe, expect, it } from 'vitest';
import type { OutboxEntry, SyncStatus } from '../../services/sync';
import { ageLabel, offlineSalesBanner, pillState, PILL_COLORS } from './model';

const base: SyncStatus = {
  online: true,
  forcedOffline: false,
  streamConnected: true,
  lastPulledAt: null,
  pending: 0,
  syncing: false,
  lastError: null,
};

describe('sync status pill', () => {
  it.each<[Partial<SyncStatus>, string, string]>([
    [{ forcedOffline: true, online: false, pending: 2 }, PILL_COLORS.offlineMode, 'Offline mode · 2 queued'],
    [{ forcedOffline: true, online: false }, PILL_COLORS.offlineMode, 'Offline mode'],
    [{ pending: 3 }, PILL_COLORS.syncing, 'Syncing · 3'],
    [{ syncing: true }, PILL_COLORS.syncing, 'Syncing…'],
    [{}, PILL_COLORS.synced, 'Synced'],
    [{ online: false, pending: 1 }, PILL_COLORS.offline, 'Offline · 1 queued'],
    [{ online: false }, PILL_COLORS.offline, 'Offline'],
  ])('%o shows %s "%s"', (patch, color, label) => {
    expect(pillState({ ...base, ...patch })).toEqual({ color, label });
  });
});

describe('offline sales banner', () => {
  const now = 10_000_000;
  it.each([
    [now - 20_000, 'just now'],
    [now + 60_000, 'just now'],
    [now - 5 * 60_000, '5m ago'],
    [now - 59 * 60_000, '59m ago'],
    [now - 150 * 60_000, '3h ago'],
  ])('ages %i as "%s"', (at, label) => {
    expect(ageLabel(at, now)).toBe(label);
  });

  it('counts only queued sales and names the oldest', () => {
    const entry = (table: string, at: number) => ({ table, enqueued_at: at }) as OutboxEntry;
    expect(offlineSalesBanner([entry('products', 0)], now)).toBeNull();
    expect(offlineSalesBanner([entry('orders', now)], now)?.title).toBe('1 sale recorded offline');
    expect(
      offlineSalesBanner(
        [entry('orders', now - 7 * 60_000), entry('orders', now), entry('products', 0)],
        now,
      ),
    ).toEqual({
      title: '2 sales recorded offline',
      subtitle: 'Oldest 7m ago · syncs automatically, KRA receipts follow',
    });
  });
});
