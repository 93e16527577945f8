// Price lists as the screens see them: records from the replies, the derived status (the shop's
// days end at midnight in Nairobi), the discount summary, the index figures and the editor's form,
// checks and payload. The service stores the lists; nothing here prices a sale.

export type AdjustmentType = 'percentage_discount' | 'fixed_override';
export type PriceListStatus = 'draft' | 'expired' | 'scheduled' | 'active';

export interface PriceRule {
  product_id: string;
  product_title: string;
  adjustment_type: AdjustmentType;
  adjustment_value: number;
  min_quantity: number;
}

export interface PriceList {
  _id: string;
  name: string;
  is_active: boolean;
  valid_from?: string;
  valid_to?: string;
  customer_tags: string[];
  specific_buyers: string[];
  rules: PriceRule[];
  created_at?: string;
  updated_at?: string;
}

export interface Account {
  id: string;
  account_type: 'buyer' | 'seller' | string;
  display_name: string;
  secondary?: string;
}

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string | undefined => (typeof v === 'string' && v !== '' ? v : undefined);

/** An id stored as text or as an object whose `$oid` holds it. */
export function idOf(ref: unknown): string | undefined {
  if (typeof ref === 'string') return ref || undefined;
  return isObj(ref) ? str(ref.$oid) : undefined;
}

function ruleOf(v: unknown): PriceRule | null {
  if (!isObj(v)) return null;
  const product = idOf(v.product_id);
  if (!product) return null;
  const value = typeof v.adjustment_value === 'number' ? v.adjustment_value : Number(v.adjustment_value);
  const min = typeof v.min_quantity === 'number' ? v.min_quantity : Number(v.min_quantity);
  return {
    product_id: product,
    product_title: str(v.product_title) ?? 'Product',
    adjustment_type: v.adjustment_type === 'fixed_override' ? 'fixed_override' : 'percentage_discount',
    adjustment_value: Number.isFinite(value) ? value : 0,
    min_quantity: Number.isFinite(min) && min >= 1 ? min : 1,
  };
}

export function priceListOf(data: unknown): PriceList | null {
  const v = isObj(data) && isObj(data.price_list) ? data.price_list : data;
  if (!isObj(v) || typeof v._id !== 'string') return null;
  const texts = (list: unknown, read: (x: unknown) => string | undefined) =>
    (Array.isArray(list) ? list : []).flatMap((x) => {
      const t = read(x);
      return t ? [t] : [];
    });
  return {
    _id: v._id,
    name: str(v.name) ?? 'Untitled price list',
    is_active: v.is_active === true,
    valid_from: str(v.valid_from),
    valid_to: str(v.valid_to),
    customer_tags: texts(v.customer_tags, str),
    specific_buyers: texts(v.specific_buyers, idOf),
    rules: (Array.isArray(v.rules) ? v.rules : []).flatMap((r) => {
      const rule = ruleOf(r);
      return rule ? [rule] : [];
    }),
    created_at: str(v.created_at),
    updated_at: str(v.updated_at),
  };
}

export function priceListsOf(data: unknown): PriceList[] {
  const list =
    isObj(data) && Array.isArray(data.price_lists) ? data.price_lists : Array.isArray(data) ? data : [];
  return list.flatMap((l) => {
    const p = priceListOf(l);
    return p ? [p] : [];
  });
}

export function accountsOf(data: unknown): Account[] {
  const list = isObj(data) && Array.isArray(data.accounts) ? data.accounts : [];
  return list.flatMap((a) => {
    if (!isObj(a)) return [];
    const id = idOf(a.id) ?? idOf(a._id);
    if (!id) return [];
    return [
      {
        id,
        account_type: str(a.account_type) ?? 'buyer',
        display_name: str(a.display_name) ?? id,
        secondary: str(a.secondary),
      },
    ];
  });
}

// The shop keeps Kenyan time all year (UTC+3, no daylight saving).
const NAIROBI_OFFSET_MS = 3 * 3600_000;
const DAY_MS = 86_400_000;

/** Midnight at the start of a YYYY-MM-DD day in Nairobi, as a time; null when unreadable. */
export function nairobiDayStart(date: string): number | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(date);
  if (!m) return null;
  const t = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])) - NAIROBI_OFFSET_MS;
  return Number.isNaN(t) ? null : t;
}

/** The moment a list ending on this day stops: the next midnight in Nairobi. */
function endOf(validTo: string | undefined): number | null {
  if (!validTo) return null;
  const start = nairobiDayStart(validTo);
  return start === null ? null : start + DAY_MS;
}

export function priceListStatus(
  list: Pick<PriceList, 'is_active' | 'valid_from' | 'valid_to'>,
  now: number,
): PriceListStatus {
  if (!list.is_active) return 'draft';
  const end = endOf(list.valid_to);
  if (end !== null && now >= end) return 'expired';
  const start = list.valid_from ? nairobiDayStart(list.valid_from) : null;
  if (start !== null && now < start) return 'scheduled';
  return 'active';
}

export const PRICE_LIST_STATUS: Record<
  PriceListStatus,
  { label: string; tone: 'neutral' | 'critical' | 'info' | 'success' }
> = {
  draft: { label: 'Draft', tone: 'neutral' },
  expired: { label: 'Expired', tone: 'critical' },
  scheduled: { label: 'Scheduled', tone: 'info' },
  active: { label: 'Active', tone: 'success' },
};

export function discountSummary(
  rules: readonly Pick<PriceRule, 'adjustment_type' | 'adjustment_value' | 'min_quantity'>[],
): string {
  if (rules.length === 0) return '—';
  let text: string;
  if (rules.every((r) => r.adjustment_type === 'percentage_discount')) {
    const values = rules.map((r) => r.adjustment_value);
    const min = Math.min(...values);
    const max = Math.max(...values);
    text = min === max ? `${min}% off` : `${min}–${max}% off`;
  } else if (rules.every((r) => r.adjustment_type === 'fixed_override')) {
    text = 'Fixed price';
  } else {
    text = 'Mixed';
  }
  return rules.some((r) => r.min_quantity > 1) ? `${text} · tiered` : text;
}

export interface PriceListMetrics {
  active: number;
  products: number;
  reach: number;
  expiringSoon: number;
}

export function priceListMetrics(lists: readonly PriceList[], now: number): PriceListMetrics {
  const active = lists.filter((l) => priceListStatus(l, now) === 'active');
  const products = new Set(active.flatMap((l) => l.rules.map((r) => r.product_id)));
  const buyers = new Set(active.flatMap((l) => l.specific_buyers));
  const tags = new Set(active.flatMap((l) => l.customer_tags));
  const soon = now + 14 * DAY_MS;
  return {
    active: active.length,
    products: products.size,
    reach: buyers.size + tags.size,
    expiringSoon: active.filter((l) => {
      const end = endOf(l.valid_to);
      return end !== null && end < soon;
    }).length,
  };
}

/** "No targeting", else the tags and the number of buyers. */
export function targetingText(list: Pick<PriceList, 'customer_tags' | 'specific_buyers'>): string {
  const parts: string[] = [];
  if (list.customer_tags.length > 0) parts.push(list.customer_tags.join(', '));
  const n = list.specific_buyers.length;
  if (n > 0) parts.push(`${n} account${n === 1 ? '' : 's'}`);
  return parts.length > 0 ? parts.join(' · ') : 'No targeting';
}

/** "Today", "3d ago", "2w ago", else the date. */
export function updatedText(value: string | undefined, now: number): string {
  if (!value) return '—';
  const t = new Date(value).getTime();
  if (Number.isNaN(t)) return '—';
  const age = now - t;
  if (age < DAY_MS) return 'Today';
  if (age < 7 * DAY_MS) return `${Math.floor(age / DAY_MS)}d ago`;
  if (age < 30 * DAY_MS) return `${Math.floor(age / (7 * DAY_MS))}w ago`;
  return new Date(t).toLocaleDateString('en-KE');
}

export type PriceListFilter = 'all' | PriceListStatus;
export const PRICE_LIST_FILTERS: readonly { value: PriceListFilter; label: string }[] = [
  { value: 'all', label: 'All' },
  { value: 'active', label: 'Active' },
  { value: 'scheduled', label: 'Scheduled' },
  { value: 'expired', label: 'Expired' },
  { value: 'draft', label: 'Draft' },
];

export type PriceListSortField = 'name' | 'updated_at' | 'created_at';
export interface PriceListSort {
  field: PriceListSortField;
  direction: 'asc' | 'desc';
}
export const PRICE_LIST_DEFAULT_SORT: PriceListSort = { field: 'updated_at', direction: 'desc' };

export function shownPriceLists(
  lists: readonly PriceList[],
  filter: PriceListFilter,
  search: string,
  sort: PriceListSort,
  now: number,
): PriceList[] {
  const q = search.trim().toLowerCase();
  const picked = lists.filter(
    (l) =>
      (filter === 'all' || priceListStatus(l, now) === filter) && (!q || l.name.toLowerCase().includes(q)),
  );
  const sign = sort.direction === 'asc' ? 1 : -1;
  const dateKey = (l: PriceList) =>
    (sort.field === 'created_at' ? l.created_at : (l.updated_at ?? l.created_at)) ?? '';
  return picked.sort(
    (a, b) =>
      sign * (sort.field === 'name' ? a.name.localeCompare(b.name) : dateKey(a).localeCompare(dateKey(b))),
  );
}

// --- Editor ---

export interface RuleForm {
  product_id: string;
  product_title: string;
  /** The product's price in shillings, when known. */
  basePrice: number | null;
  adjustment_type: AdjustmentType;
  value: string;
  minQuantity: string;
}

export interface PriceListForm {
  name: string;
  isActive: boolean;
  validFrom: string;
  validTo: string;
  tags: string[];
  buyers: string[];
  rules: RuleForm[];
}

export const EMPTY_PRICE_LIST_FORM: PriceListForm = {
  name: '',
  isActive: true,
  validFrom: '',
  validTo: '',
  tags: [],
  buyers: [],
  rules: [],
};

export function formOf(list: PriceList, prices: ReadonlyMap<string, number> = new Map()): PriceListForm {
  return {
    name: list.name,
    isActive: list.is_active,
    validFrom: list.valid_from?.slice(0, 10) ?? '',
    validTo: list.valid_to?.slice(0, 10) ?? '',
    tags: [...list.customer_tags],
    buyers: [...list.specific_buyers],
    rules: list.rules.map((r) => ({
      product_id: r.product_id,
      product_title: r.product_title,
      basePrice: prices.get(r.product_id) ?? null,
      adjustment_type: r.adjustment_type,
      value: String(r.adjustment_value),
      minQuantity: String(r.min_quantity || 1),
    })),
  };
}

/** Only digits can be typed into a rule's value and minimum quantity. */
export const digitsOnly = (text: string): string => text.replace(/\D/g, '');

/** The tags with one more, trimmed and not repeated. */
export function addTag(tags: readonly string[], text: string): string[] {
  const tag = text.trim();
  return tag && !tags.includes(tag) ? [...tags, tag] : [...tags];
}

export function addRules(
  rules: readonly RuleForm[],
  products: readonly { _id: string; title?: string; price?: number }[],
): RuleForm[] {
  const have = new Set(rules.map((r) => r.product_id));
  const added = products
    .filter((p) => !have.has(p._id))
    .map((p) => ({
      product_id: p._id,
      product_title: p.title || 'Product',
      basePrice: typeof p.price === 'number' ? p.price : null,
      adjustment_type: 'percentage_discount' as const,
      value: '',
      minQuantity: '1',
    }));
  return [...rules, ...added];
}

/** The first thing that stops the list being saved, or null. */
export function priceListProblem(form: PriceListForm): string | null {
  if (!form.name.trim()) return 'Price list name is required.';
  for (const r of form.rules) {
    const value = Number(r.value);
    if (!/^\d+$/.test(r.value) || value <= 0)
      return `Value for "${r.product_title}" must be a positive number.`;
    if (r.adjustment_type === 'percentage_discount' && value > 100)
      return `Percentage for "${r.product_title}" cannot exceed 100.`;
  }
  return null;
}

export function priceListPayload(form: PriceListForm): Record<string, unknown> {
  const body: Record<string, unknown> = {
    name: form.name.trim(),
    is_active: form.isActive,
    customer_tags: form.tags,
    specific_buyers: form.buyers,
    rules: form.rules.map((r) => {
      const min = parseInt(r.minQuantity, 10);
      return {
        product_id: r.product_id,
        adjustment_type: r.adjustment_type,
        adjustment_value: parseInt(r.value, 10),
        min_quantity: Number.isFinite(min) && min > 0 ? min : 1,
      };
    }),
  };
  if (form.validFrom) body.valid_from = form.validFrom;
  if (form.validTo) body.valid_to = form.validTo;
  return body;
}

/** A buyer's label: the account's name, or a short id saying it is gone (or could not be looked up). */
export function buyerLabel(id: string, accounts: ReadonlyMap<string, Account> | null): string {
  if (accounts === null) return `${id.slice(0, 8)}…`;
  return accounts.get(id)?.display_name ?? `${id.slice(0, 8)}… (deleted)`;
}
