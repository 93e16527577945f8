// The home dashboard's rules: period sums, the greeting, attention cards, the setup guide and the
// figures taken from the service's replies. Pure: no React, no network.

export type Period = 'today' | '7d' | '30d';

export const PERIODS: readonly { value: Period; label: string }[] = [
  { value: 'today', label: 'Today' },
  { value: '7d', label: '7 days' },
  { value: '30d', label: '30 days' },
];

const finite = (values: readonly unknown[]) =>
  values.map((v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0));

/** Today is the last day of the series, 7 days its last seven, 30 days all of it; null when unknown. */
export function periodAmount(series: readonly number[] | null, period: Period): number | null {
  if (series === null) return null;
  const days = finite(series);
  if (period === 'today') return days.at(-1) ?? 0;
  const part = period === '7d' ? days.slice(-7) : days;
  return Math.round(part.reduce((a, b) => a + b, 0) * 100) / 100;
}

export function trendSeries(series: readonly number[] | null, period: Period): number[] {
  const days = finite(series ?? []);
  return period === '30d' ? days : days.slice(-7);
}

export function formatSales(amount: number): string {
  return new Intl.NumberFormat('en-KE', {
    style: 'currency',
    currency: 'KES',
    minimumFractionDigits: 0,
  }).format(amount);
}

export function greeting(hour: number): string {
  if (hour < 12) return 'Good morning';
  if (hour < 18) return 'Good afternoon';
  return 'Good evening';
}

export interface DashboardSeller {
  first_name?: string | null;
  last_name?: string | null;
  tenant_type?: unknown;
  split_payments?: unknown;
  payout_method?: unknown;
}

/** A null figure is one nobody could tell us: the screen shows a dash, never a zero. */
export interface DashboardFigures {
  totalOrders: number | null;
  totalProducts: number | null;
  pendingOrders: number | null;
  lowStock: number | null;
  sparkline: number[] | null;
  payoutsConfigured: boolean;
  recentOrders: Record<string, unknown>[] | null;
  /** Some figures were worked out from this device's tables because the service did not answer. */
  fromDevice: boolean;
}

export const INITIAL_FIGURES: DashboardFigures = {
  totalOrders: null,
  totalProducts: null,
  pendingOrders: null,
  lowStock: null,
  sparkline: null,
  payoutsConfigured: true,
  recentOrders: null,
  fromDevice: false,
};

type Rec = Record<string, unknown>;
const isRec = (v: unknown): v is Rec => typeof v === 'object' && v !== null && !Array.isArray(v);
const totalOf = (data: unknown) => (isRec(data) && typeof data.total === 'number' ? data.total : 0);

export interface DashboardReplies {
  recent: PromiseSettledResult<unknown>;
  pending: PromiseSettledResult<unknown>;
  products: PromiseSettledResult<unknown>;
  lowStock: PromiseSettledResult<unknown>;
  finance: PromiseSettledResult<unknown>;
}

const ok = (r: PromiseSettledResult<unknown>): r is PromiseFulfilledResult<unknown> =>
  r.status === 'fulfilled';

/** New figures from the replies that arrived; a failed request leaves its values as they were. */
export function applyReplies(
  figures: DashboardFigures,
  replies: DashboardReplies,
  seller: DashboardSeller | null,
): DashboardFigures {
  const next = { ...figures };
  if (ok(replies.finance)) {
    const f = isRec(replies.finance.value) ? replies.finance.value : {};
    next.sparkline = Array.isArray(f.sparkline) ? finite(f.sparkline) : [];
    next.payoutsConfigured =
      typeof f.payout_method_configured === 'boolean'
        ? f.payout_method_configured
        : Boolean(seller?.payout_method);
  }
  if (ok(replies.recent)) {
    const data = replies.recent.value;
    const list = isRec(data) && Array.isArray(data.orders) ? data.orders : Array.isArray(data) ? data : [];
    const orders = list.filter(isRec);
    next.recentOrders = orders.slice(0, 5);
    next.totalOrders = isRec(data) && typeof data.total === 'number' ? data.total : orders.length;
  }
  if (ok(replies.pending)) next.pendingOrders = totalOf(replies.pending.value);
  if (ok(replies.products)) next.totalProducts = totalOf(replies.products.value);
  if (ok(replies.lowStock)) next.lowStock = totalOf(replies.lowStock.value);
  return next;
}

export const SPARKLINE_DAYS = 30;
const DAY_MS = 86_400_000;

interface DeviceOrder {
  status?: string;
  cancelled?: boolean;
  archived?: boolean;
  total?: number;
  created_at?: string;
  time_of_supply?: string;
  payment?: { status?: string };
}

const isActive = (o: DeviceOrder) =>
  !o.archived && !o.cancelled && !['draft', 'archived', 'cancelled', 'canceled'].includes(o.status ?? '');

const startOfDay = (ms: number) => {
  const d = new Date(ms);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
};

/**
 * The figures this device can tell from its own tables, for those the service left unknown: paid sales
 * per local day (today last), active orders, pending orders, products and the newest orders. An empty
 * table may just not have been pulled yet: the figures it would give stay unknown.
 */
export function withDeviceFigures(
  figures: DashboardFigures,
  orders: readonly Rec[],
  products: readonly Rec[],
  now: Date,
): DashboardFigures {
  const next = { ...figures };
  const active = (orders as readonly DeviceOrder[]).filter(isActive);
  const timeOf = (o: DeviceOrder) => Date.parse(o.time_of_supply ?? o.created_at ?? '');
  let used = false;
  if (orders.length > 0 && next.sparkline === null) {
    const today = startOfDay(now.getTime());
    const days = new Array<number>(SPARKLINE_DAYS).fill(0);
    for (const o of active) {
      const at = timeOf(o);
      if (o.payment?.status !== 'paid' || Number.isNaN(at)) continue;
      const back = Math.round((today - startOfDay(at)) / DAY_MS);
      const slot = SPARKLINE_DAYS - 1 - back;
      if (back >= 0 && back < SPARKLINE_DAYS)
        days[slot] = (days[slot] ?? 0) + (typeof o.total === 'number' ? o.total : 0);
    }
    next.sparkline = days.map((v) => Math.round(v * 100) / 100);
    used = true;
  }
  if (orders.length > 0 && next.totalOrders === null) {
    next.totalOrders = active.length;
    used = true;
  }
  if (orders.length > 0 && next.pendingOrders === null) {
    next.pendingOrders = active.filter((o) => o.status === 'pending').length;
    used = true;
  }
  if (products.length > 0 && next.totalProducts === null) {
    next.totalProducts = products.filter((p) => !p.deleted_at).length;
    used = true;
  }
  if (orders.length > 0 && next.recentOrders === null) {
    next.recentOrders = [...active].sort((a, b) => (timeOf(b) || 0) - (timeOf(a) || 0)).slice(0, 5) as Rec[];
    used = true;
  }
  next.fromDevice = figures.fromDevice || used;
  return next;
}

export interface AttentionCard {
  id: 'payment-setup' | 'pending' | 'low-stock' | 'payouts';
  title: string;
  subtitle: string;
  tone: 'critical' | 'warning' | 'primary';
  href: string;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function attentionCards(figures: DashboardFigures, seller: DashboardSeller | null): AttentionCard[] {
  const cards: AttentionCard[] = [];
  const paymentSetup = seller?.tenant_type !== 'sandbox' && seller?.split_payments !== true;
  if (paymentSetup)
    cards.push({
      id: 'payment-setup',
      title: 'Finish payment setup',
      subtitle: "Customers can't pay online until you add payment details",
      tone: 'critical',
      href: '/settings/payments/payout',
    });
  if ((figures.pendingOrders ?? 0) > 0)
    cards.push({
      id: 'pending',
      title: `${plural(figures.pendingOrders ?? 0, 'pending order')}`,
      subtitle: 'Tap to review and fulfill',
      tone: 'warning',
      href: '/orders',
    });
  if ((figures.lowStock ?? 0) > 0)
    cards.push({
      id: 'low-stock',
      title: `${plural(figures.lowStock ?? 0, 'product')} low on stock`,
      subtitle: 'Restock before they sell out',
      tone: 'critical',
      href: '/products',
    });
  if (!paymentSetup && !figures.payoutsConfigured)
    cards.push({
      id: 'payouts',
      title: 'Set up payouts',
      subtitle: 'Add a payout method to get paid',
      tone: 'primary',
      href: '/finance',
    });
  return cards;
}

export interface SetupTask {
  id: 'product' | 'customize' | 'domain' | 'payments';
  title: string;
  description: string;
  done: boolean;
  href: string | null;
}

export function setupTasks(
  figures: DashboardFigures,
  seller: DashboardSeller | null,
  storeUrl: string,
): SetupTask[] {
  return [
    {
      id: 'product',
      title: 'Add your first product',
      description: 'Add what you sell, with prices and photos, so you can sell it in the shop and online.',
      done: (figures.totalProducts ?? 0) > 0,
      href: '/product/add',
    },
    {
      id: 'customize',
      title: 'Customize your online store',
      description: 'Choose a theme and add your logo and colours.',
      done: false,
      href: '/account',
    },
    {
      id: 'domain',
      title: 'Add a custom domain',
      description: storeUrl
        ? `Your store is live at ${storeUrl}. Add a custom domain so customers find you by your own name.`
        : 'Add a custom domain so customers find you by your own name.',
      done: false,
      href: null,
    },
    {
      id: 'payments',
      title: 'Set up payment provider',
      description:
        'Choose a payment provider to start accepting payments. Tendora supports Paystack and more.',
      done: Boolean(seller?.payout_method),
      href: '/settings/payments/payout',
    },
  ];
}

/** Below half done the list stays open; from half on it can be folded and starts folded. */
export function guideCollapsible(done: number, total: number): boolean {
  return done * 2 >= total;
}

export function statusTone(status: string): 'success' | 'warning' | 'critical' | 'info' | 'neutral' {
  switch (status.toLowerCase()) {
    case 'delivered':
      return 'success';
    case 'pending':
      return 'warning';
    case 'cancelled':
      return 'critical';
    case 'processing':
    case 'shipped':
      return 'info';
    default:
      return 'neutral';
  }
}

export function capitalise(text: string): string {
  return text ? text.charAt(0).toUpperCase() + text.slice(1) : text;
}

const str = (v: unknown) => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '');

/** The recent-order row: first item's title (with " +n more"), else the order number. */
export function recentOrderTitle(order: Rec): string {
  const items = Array.isArray(order.items) ? order.items.filter(isRec) : [];
  const first = items[0];
  const title = first ? str(first.title) : '';
  if (!title) return str(order.order_number);
  return items.length > 1 ? `${title} +${items.length - 1} more` : title;
}

export function recentOrderImage(order: Rec): string | null {
  const first = Array.isArray(order.items) ? order.items.find(isRec) : undefined;
  const image = first?.image;
  if (typeof image === 'string' && image) return image;
  if (isRec(image) && typeof image.url === 'string' && image.url) return image.url;
  return null;
}

export function orderTime(iso: unknown): string {
  const at = typeof iso === 'string' ? Date.parse(iso) : Number.NaN;
  if (Number.isNaN(at)) return '';
  return new Date(at).toLocaleString('en-US', {
    month: 'short',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
  });
}
