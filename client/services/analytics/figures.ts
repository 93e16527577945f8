// Figure rules of the analytics and marketing screens: periods, number formats, shares, bars, the funnel,
// flags, relative times, page names and share links. Pure: no React, no network.

export type AnalyticsPeriod = '7d' | '30d' | '90d';

export const ANALYTICS_PERIODS: readonly { value: AnalyticsPeriod; label: string }[] = [
  { value: '7d', label: '7 days' },
  { value: '30d', label: '30 days' },
  { value: '90d', label: '90 days' },
];

export const periodLabel = (p: AnalyticsPeriod) => ANALYTICS_PERIODS.find((x) => x.value === p)?.label ?? p;

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export const formatCount = (n: unknown) => new Intl.NumberFormat('en-KE').format(num(n));

export function formatMoney(amount: unknown, currency = 'KES'): string {
  try {
    return new Intl.NumberFormat('en-KE', {
      style: 'currency',
      currency: currency || 'KES',
      minimumFractionDigits: 0,
    }).format(num(amount));
  } catch {
    // An unknown currency code still shows the amount.
    return `${currency} ${formatCount(amount)}`;
  }
}

export const formatPct1 = (v: unknown) => `${num(v).toFixed(1)}%`;

/** A change as its size with no decimals; null when there was nothing to compare against. */
export function changeBadge(change: unknown): { text: string; up: boolean } | null {
  if (typeof change !== 'number' || !Number.isFinite(change)) return null;
  return { text: `${Math.abs(Math.round(change))}%`, up: change >= 0 };
}

/**
 * A share of a whole: one decimal below 10%, none from 10% up. The rounding decides, so 9.96% reads
 * "10%" rather than "10.0%".
 */
export function formatShare(part: number, whole: number): string {
  if (!(whole > 0)) return '0.0%';
  const pct = (num(part) / whole) * 100;
  const oneDecimal = Math.round(pct * 10) / 10;
  return oneDecimal < 10 ? `${oneDecimal.toFixed(1)}%` : `${Math.round(pct)}%`;
}

/** Bar lengths in percent against the first (largest) entry, never under 2%. */
export function barWidths(values: readonly number[]): number[] {
  const first = num(values[0]);
  return values.map((v) => (first > 0 ? Math.max(2, Math.min(100, (num(v) / first) * 100)) : 2));
}

export interface FunnelStep {
  key: string;
  label: string;
  count: number;
  /** Against the previous step, percent; 100 for the first. */
  stepConversion: number;
  /** Against the first step, percent. */
  overall: number;
  dropOff: number;
  /** Band width in percent of the full width. */
  width: number;
}

export const FUNNEL_STEPS: readonly { key: string; label: string }[] = [
  { key: 'page_view', label: 'Page views' },
  { key: 'add_to_cart', label: 'Add to cart' },
  { key: 'begin_checkout', label: 'Checkout started' },
  { key: 'purchase', label: 'Purchase' },
];

/** The funnel, or null when there is nothing to draw (no steps or a first step of 0). */
export function funnel(
  counts: Partial<Record<string, number>> | null | undefined,
): { steps: FunnelStep[]; conversion: number } | null {
  if (!counts) return null;
  const raw = FUNNEL_STEPS.map((s) => ({ ...s, count: num(counts[s.key]) }));
  const first = raw[0]?.count ?? 0;
  if (!(first > 0)) return null;
  const steps = raw.map((s, i) => {
    const prev = i === 0 ? s.count : (raw[i - 1]?.count ?? 0);
    const overall = (s.count / first) * 100;
    const width = Math.max(22, overall);
    return {
      ...s,
      stepConversion: prev > 0 ? (s.count / prev) * 100 : 0,
      overall,
      dropOff: i === 0 ? 0 : prev - s.count,
      width: i === raw.length - 1 ? width * 0.65 : width,
    };
  });
  return { steps, conversion: ((raw.at(-1)?.count ?? 0) / first) * 100 };
}

/** A two-letter country code as its flag; anything else gives none. */
export function flagOf(code: unknown): string {
  if (typeof code !== 'string' || !/^[a-z]{2}$/i.test(code)) return '';
  return String.fromCodePoint(...[...code.toUpperCase()].map((c) => c.charCodeAt(0) + 127397));
}

export function relativeTime(at: string | number | null | undefined, now: number): string {
  const t = typeof at === 'number' ? at : Date.parse(at ?? '');
  if (!Number.isFinite(t)) return '';
  const s = Math.max(0, Math.floor((now - t) / 1000));
  if (s < 15) return 'just now';
  if (s < 60) return `${s}s ago`;
  if (s < 3600) return `${Math.floor(s / 60)}m ago`;
  if (s < 86400) return `${Math.floor(s / 3600)}h ago`;
  const d = new Date(t);
  return `${d.getHours()}:${String(d.getMinutes()).padStart(2, '0')}`;
}

export const PAGE_KINDS: Record<string, string> = {
  home: 'Home',
  product: 'Product',
  collection: 'Collection',
  search: 'Search',
  page: 'Page',
  cart: 'Cart',
  checkout: 'Checkout',
  account: 'Account',
};

const words = (segment: string) => decodeSegment(segment).replace(/[-_]+/g, ' ');

function decodeSegment(s: string): string {
  try {
    return decodeURIComponent(s);
  } catch {
    return s;
  }
}

const segmentAfter = (path: string, prefix: string) => {
  const at = path.indexOf(prefix);
  if (at < 0) return '';
  return path.slice(at + prefix.length).split(/[/?#]/)[0];
};

export interface PageLike {
  page?: string | null;
  path?: string | null;
  title?: string | null;
}

export function pageName(p: PageLike): string {
  if (p.title) return p.title;
  const path = p.path ?? '';
  const kind = p.page ?? '';
  if (kind === 'search') {
    const query = new URLSearchParams(path.split('?')[1]?.split('#')[0] ?? '');
    const q = query.get('q') ?? query.get('query');
    if (q) return `Search: “${q}”`;
  }
  if (kind === 'collection') {
    const seg = segmentAfter(path, '/collections/');
    if (seg && seg !== 'all') return words(seg);
  }
  if (kind === 'page') {
    const seg = segmentAfter(path, '/pages/');
    if (seg) return words(seg);
  }
  return PAGE_KINDS[kind] ?? kind;
}

/** The path under a page's name, when it adds something. */
export function pagePath(p: PageLike): string | null {
  const bare = (p.path ?? '').split(/[?#]/)[0];
  if (!bare || bare === '/' || bare.toLowerCase() === pageName(p).toLowerCase()) return null;
  return bare;
}

export const capitalise = (s: string) => s.charAt(0).toUpperCase() + s.slice(1);

export const SOURCE_COLOURS: Record<string, string> = {
  google: '#4285F4',
  instagram: '#E4405F',
  facebook: '#1877F2',
  twitter: '#1DA1F2',
  tiktok: '#000000',
  youtube: '#FF0000',
  whatsapp: '#25D366',
  pinterest: '#E60023',
  linkedin: '#0A66C2',
  sms: '#6C63FF',
};

export const SHARE_CHANNELS: readonly { key: string; label: string; colour: string }[] = [
  { key: 'whatsapp', label: 'WhatsApp', colour: '#25D366' },
  { key: 'sms', label: 'SMS', colour: '#6C63FF' },
  { key: 'instagram', label: 'Instagram', colour: '#E4405F' },
  { key: 'facebook', label: 'Facebook', colour: '#1877F2' },
  { key: 'other', label: 'Other', colour: '#6B7280' },
];

/** A share link's ref: the seller id's last four characters and the time in base 36. */
export function makeRef(sellerId: string | null | undefined, nowMs: number): string {
  const tail = sellerId ? sellerId.slice(-4) : '0000';
  return tail + nowMs.toString(36);
}

export function shareLink(opts: {
  store: string;
  slug?: string | null;
  ref: string;
  channel: string;
}): string {
  const product = opts.slug ? `/products/${encodeURIComponent(opts.slug)}` : '';
  const query = new URLSearchParams({ ref: opts.ref, utm_source: opts.channel });
  return `https://${opts.store}${product}?${query.toString()}`;
}

export const shareText = (link: string, productTitle?: string | null) =>
  productTitle ? `Check out ${productTitle}! ${link}` : `Visit our store! ${link}`;

export const whatsappUrl = (text: string) => `https://wa.me/?text=${encodeURIComponent(text)}`;
export const smsUrl = (text: string) => `sms:?body=${encodeURIComponent(text)}`;

/** Chart points of a series in a box: scaled against the largest value (at least 1), with an inset. */
export function seriesPoints(
  values: readonly number[],
  width: number,
  height: number,
  inset = 0,
  max?: number,
): { x: number; y: number }[] {
  if (values.length < 2) return [];
  const top = Math.max(1, max ?? Math.max(...values.map(num)));
  const w = width - inset * 2;
  const h = height - inset * 2;
  return values.map((v, i) => ({
    x: inset + (i / (values.length - 1)) * w,
    y: inset + h - (Math.max(0, num(v)) / top) * h,
  }));
}

/** Donut arcs from counts: start and end angles in radians, clockwise from the top; zeros left out. */
export function donutSlices<T extends { value: number }>(
  items: readonly T[],
): (T & { start: number; end: number })[] {
  const shown = items.filter((i) => num(i.value) > 0);
  const total = shown.reduce((a, i) => a + i.value, 0);
  let at = 0;
  return shown.map((i) => {
    const start = at;
    at += (i.value / total) * Math.PI * 2;
    return { ...i, start, end: at };
  });
}
