// Where opening a notification leads, as a visible in-app path.

export interface DeeplinkData {
  type?: unknown;
  action_url?: unknown;
  order_id?: unknown;
}

const PAYMENT_TYPES = new Set(['c2b', 'payout', 'payout_sent', 'card_settled']);

/**
 * Only in-app paths: an address of another site or scheme is never followed. Route groups such as
 * "(app)" are dropped, since they never appear in a visible path.
 */
export function inAppPath(url: string): string | null {
  const trimmed = url.trim();
  if (!trimmed.startsWith('/') || trimmed.startsWith('//') || trimmed.includes('\\')) return null;
  const path = trimmed
    .split('/')
    .filter((segment) => !/^\(.+\)$/.test(segment))
    .join('/');
  return path.startsWith('/') ? path : `/${path}`;
}

export function deeplinkForNotification(data: DeeplinkData | null | undefined): string | null {
  if (!data) return null;
  if (typeof data.action_url === 'string' && data.action_url.trim()) return inAppPath(data.action_url);
  if (typeof data.type !== 'string') return null;
  if (PAYMENT_TYPES.has(data.type)) return '/finance/transactions';
  if (data.type === 'order_update') {
    const id = typeof data.order_id === 'string' ? data.order_id.trim() : '';
    return id ? `/order/${encodeURIComponent(id)}` : '/orders';
  }
  return '/notifications';
}
