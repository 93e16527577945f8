// The notification centre's filters, day groups and figures: pure functions of the loaded items.
import type { AppNotification } from './record';
import { localMidnight, WEEK_MS, yesterdayMidnight } from './time';

export type NotificationFilter = 'all' | 'unread' | 'orders' | 'payments' | 'products';

export const FILTERS: readonly { value: NotificationFilter; label: string }[] = [
  { value: 'all', label: 'All' },
  { value: 'unread', label: 'Unread' },
  { value: 'orders', label: 'Orders' },
  { value: 'payments', label: 'Payments' },
  { value: 'products', label: 'Products' },
];

export const PAYMENT_TYPES: readonly string[] = ['payout', 'payout_sent', 'card_settled', 'c2b'];

export type NotificationKind = 'order' | 'payment' | 'product' | 'other';

export function kindOf(n: AppNotification): NotificationKind {
  if (n.type === 'order_update') return 'order';
  if (n.type && PAYMENT_TYPES.includes(n.type)) return 'payment';
  if (n.type === 'product') return 'product';
  return 'other';
}

function passes(n: AppNotification, filter: NotificationFilter): boolean {
  switch (filter) {
    case 'unread':
      return !n.is_read;
    case 'orders':
      return n.type === 'order_update' || Boolean(n.order_id);
    case 'payments':
      return n.type !== null && PAYMENT_TYPES.includes(n.type);
    case 'products':
      return n.type === 'product' || Boolean(n.product_id);
    default:
      return true;
  }
}

export function filterNotifications(
  items: readonly AppNotification[],
  filter: NotificationFilter,
  search: string,
): AppNotification[] {
  const q = search.trim().toLowerCase();
  return items.filter(
    (n) => passes(n, filter) && (!q || n.title.toLowerCase().includes(q) || n.body.toLowerCase().includes(q)),
  );
}

export interface NotificationGroup {
  title: 'Today' | 'Yesterday' | 'Earlier';
  items: AppNotification[];
}

const timeOf = (n: AppNotification) => (n.created_at ? Date.parse(n.created_at) : Number.NaN);

export function groupByDay(items: readonly AppNotification[], now: number): NotificationGroup[] {
  const today = localMidnight(now);
  const yesterday = yesterdayMidnight(now);
  const groups: NotificationGroup[] = [
    { title: 'Today', items: [] },
    { title: 'Yesterday', items: [] },
    { title: 'Earlier', items: [] },
  ];
  for (const n of items) {
    const at = timeOf(n);
    const index = at >= today ? 0 : at >= yesterday ? 1 : 2;
    groups[index]?.items.push(n);
  }
  return groups.filter((g) => g.items.length > 0);
}

export interface NotificationFigures {
  total: number;
  unread: number;
  today: number;
  thisWeek: number;
}

export function figuresOf(items: readonly AppNotification[], now: number): NotificationFigures {
  const today = localMidnight(now);
  return {
    total: items.length,
    unread: items.filter((n) => !n.is_read).length,
    today: items.filter((n) => timeOf(n) >= today).length,
    thisWeek: items.filter((n) => timeOf(n) >= now - WEEK_MS).length,
  };
}

export type EmptyKind = 'none' | 'caught-up' | 'no-results';

/** Which empty state to show for a filtered list that came out empty. */
export function emptyKind(total: number, filter: NotificationFilter, search: string): EmptyKind {
  if (total === 0) return 'none';
  if (filter === 'unread' && !search.trim()) return 'caught-up';
  return 'no-results';
}

export const DELIVERY_LABELS: Record<string, string> = {
  queued: 'Queued',
  sent: 'Sent ✓',
  delivered: 'Delivered ✓✓',
  read: 'Read ✓✓',
  failed: 'Failed',
};

/** The WhatsApp pill's label and accessible name, or null when the notification went out without it. */
export function deliveryPill(n: Pick<AppNotification, 'is_whatsapp' | 'whatsapp'>) {
  if (!n.is_whatsapp || !n.whatsapp) return null;
  const label = DELIVERY_LABELS[n.whatsapp.status] ?? n.whatsapp.status;
  const reason =
    n.whatsapp.status === 'failed' && n.whatsapp.failure_reason ? `: ${n.whatsapp.failure_reason}` : '';
  return { status: n.whatsapp.status, label, accessibilityLabel: `WhatsApp delivery ${label}${reason}` };
}

/** The bell's count text and accessible name. */
export function bellLabel(unread: number): { count: string | null; label: string } {
  if (unread <= 0) return { count: null, label: 'Notifications' };
  const count = unread > 99 ? '99+' : String(unread);
  return { count, label: `Notifications, ${count} unread` };
}
