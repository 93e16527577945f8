// Labels of the sync status views, as pure functions of the status and the outbox.
import type { OutboxEntry, SyncStatus } from '../../services/sync';
import { colors } from '../theme/tokens';

export const PILL_COLORS = {
  offlineMode: colors.primary,
  syncing: '#f59e0b',
  synced: '#22c55e',
  offline: '#ef4444',
} as const;

export function pillState(status: SyncStatus): { color: string; label: string } {
  const n = status.pending;
  if (status.forcedOffline) {
    return { color: PILL_COLORS.offlineMode, label: n > 0 ? `Offline mode · ${n} queued` : 'Offline mode' };
  }
  if (status.online) {
    if (n > 0) return { color: PILL_COLORS.syncing, label: `Syncing · ${n}` };
    if (status.syncing) return { color: PILL_COLORS.syncing, label: 'Syncing…' };
    return { color: PILL_COLORS.synced, label: 'Synced' };
  }
  return { color: PILL_COLORS.offline, label: n > 0 ? `Offline · ${n} queued` : 'Offline' };
}

export function ageLabel(enqueuedAt: number, now: number): string {
  const minutes = Math.max(0, Math.round((now - enqueuedAt) / 60_000));
  if (minutes < 1) return 'just now';
  if (minutes < 60) return `${minutes}m ago`;
  return `${Math.round(minutes / 60)}h ago`;
}

/** Title and subtitle of the offline-sales banner, or null when no sale is queued. */
export function offlineSalesBanner(
  outbox: readonly OutboxEntry[],
  now: number,
): { title: string; subtitle: string } | null {
  const sales = outbox.filter((entry) => entry.table === 'orders');
  if (sales.length === 0) return null;
  const oldest = Math.min(...sales.map((entry) => entry.enqueued_at));
  return {
    title: sales.length === 1 ? '1 sale recorded offline' : `${sales.length} sales recorded offline`,
    subtitle: `Oldest ${ageLabel(oldest, now)} · syncs automatically, KRA receipts follow`,
  };
}
