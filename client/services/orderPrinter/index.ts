// The order printer's rules: loading every page of orders, filtering and paging them, the ordered
// selection, and assembling the print job and the preview from the rendered sheets.
import type { PrinterConfig, PrintSeller, ReceiptRecord } from '../printer';
import { merchantCopyOf, paperStyle } from '../tender/print';
import {
  renderManifest,
  renderOrder,
  renderTemplate,
  TEMPLATES,
  wrapDocument,
  hydrateSettings,
  type DocumentKey,
  type PrintTemplate,
} from '../templates';

export const MAX_SELECTED = 50;
export const LOAD_LIMIT = 50;
export const PAGES_AT_ONCE = 4;
export const ROWS_PER_PAGE = 10;

export type StatusFilter = 'all' | 'unfulfilled' | 'fulfilled';

/** An order as the list gives it; the printer needs only what documents print. */
export type PrintOrder = ReceiptRecord & { _id: string };

interface ListReply {
  rows: PrintOrder[];
  totalPages: number;
}

function hasId(value: unknown): value is PrintOrder {
  return typeof value === 'object' && value !== null && typeof (value as { _id?: unknown })._id === 'string';
}

/** The list reply is a bare list, or has it under `orders` or `items`. */
export function listReply(data: unknown): ListReply {
  const box = typeof data === 'object' && data !== null ? (data as Record<string, unknown>) : {};
  const raw = Array.isArray(data) ? data : Array.isArray(box.orders) ? box.orders : box.items;
  const pages = Number(box.total_pages);
  return {
    rows: Array.isArray(raw) ? raw.filter(hasId) : [],
    totalPages: Number.isFinite(pages) && pages > 0 ? Math.floor(pages) : 1,
  };
}

/**
 * Loads page 1, hands it over at once, then the following pages four at a time in parallel, handing
 * each group over in page order. A failure stops loading and keeps what was handed over.
 */
export async function loadAllOrders(
  fetchPage: (page: number, limit: number) => Promise<unknown>,
  onRows: (rows: PrintOrder[]) => void,
  onError: (err: unknown) => void,
): Promise<void> {
  try {
    const first = listReply(await fetchPage(1, LOAD_LIMIT));
    onRows(first.rows);
    for (let page = 2; page <= first.totalPages; page += PAGES_AT_ONCE) {
      const group: number[] = [];
      for (let p = page; p < page + PAGES_AT_ONCE && p <= first.totalPages; p++) group.push(p);
      const replies = await Promise.all(group.map((p) => fetchPage(p, LOAD_LIMIT)));
      onRows(replies.flatMap((r) => listReply(r).rows));
    }
  } catch (err) {
    onError(err);
  }
}

function fullName(first?: string | null, last?: string | null): string {
  return [first, last]
    .map((p) => (p ?? '').trim())
    .filter(Boolean)
    .join(' ');
}

export function customerName(order: ReceiptRecord): string {
  return (
    fullName(order.customer?.first_name, order.customer?.last_name) ||
    fullName(order.shipping_address?.first_name, order.shipping_address?.last_name) ||
    'Guest'
  );
}

export function orderRef(order: PrintOrder): string {
  const n = order.order_number;
  return n !== null && n !== undefined && String(n) !== '' ? String(n) : order._id.slice(-6);
}

export function matchingOrders(
  orders: readonly PrintOrder[],
  search: string,
  filter: StatusFilter,
): PrintOrder[] {
  const needle = search.trim().toLowerCase();
  return orders.filter((o) => {
    const fulfilled = o.fulfillment_status === 'fulfilled';
    if (filter === 'fulfilled' && !fulfilled) return false;
    if (filter === 'unfulfilled' && fulfilled) return false;
    return `${o.order_number ?? ''} ${customerName(o)}`.toLowerCase().includes(needle);
  });
}

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / ROWS_PER_PAGE));
}

export function pageRows<T>(rows: readonly T[], page: number): T[] {
  const last = pageCount(rows.length) - 1;
  const p = Math.min(Math.max(0, page), last);
  return rows.slice(p * ROWS_PER_PAGE, (p + 1) * ROWS_PER_PAGE);
}

/** Selected ids in the order they were picked; never more than 50. */
export function toggleSelected(selected: readonly string[], id: string): string[] {
  if (selected.includes(id)) return selected.filter((s) => s !== id);
  return selected.length >= MAX_SELECTED ? [...selected] : [...selected, id];
}

export function allSelected(selected: readonly string[], matching: readonly PrintOrder[]): boolean {
  const set = new Set(selected);
  return matching.length > 0 && matching.every((o) => set.has(o._id));
}

/** "Select all visible" adds matching orders in list order up to 50; when all are in, it removes them. */
export function toggleAllVisible(selected: readonly string[], matching: readonly PrintOrder[]): string[] {
  if (allSelected(selected, matching)) {
    const drop = new Set(matching.map((o) => o._id));
    return selected.filter((id) => !drop.has(id));
  }
  const next = [...selected];
  const set = new Set(next);
  for (const o of matching) {
    if (next.length >= MAX_SELECTED) break;
    if (!set.has(o._id)) {
      next.push(o._id);
      set.add(o._id);
    }
  }
  return next;
}

function typeName(key: DocumentKey): string {
  return TEMPLATES.find((t) => t.key === key)?.name ?? '';
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function printButtonLabel(count: number, key: DocumentKey, busy: boolean): string {
  if (busy) return 'Preparing…';
  if (count === 0) return 'Select orders to print';
  return `Print ${plural(count, typeName(key).toLowerCase())}`;
}

export function printTitle(key: DocumentKey, template: PrintTemplate | undefined, count: number): string {
  const name = template?.name || typeName(key) || 'Orders';
  return `${name} — ${plural(count, 'order')}`;
}

/** The roll's page style (the till's own), at the printer's width or 80 mm. */
export function receiptPageStyle(paperWidth: number | undefined): string {
  return paperStyle(Number(paperWidth) > 0 ? Number(paperWidth) : 80);
}

export interface PrintJobInput {
  key: DocumentKey;
  orders: readonly ReceiptRecord[];
  template: PrintTemplate | undefined;
  seller: PrintSeller | null | undefined;
  printer: Pick<PrinterConfig, 'paperWidth' | 'printMerchantCopy'>;
}

function sheetFor(key: DocumentKey, order: ReceiptRecord, input: PrintJobInput): string {
  return input.template
    ? renderTemplate(key, order, input.seller, input.template.settings)
    : renderOrder(key, order, input.seller);
}

/** Every document of the job: one run sheet for the manifest, one sheet per order otherwise. */
export function printDocuments(input: PrintJobInput): string[] {
  const { key, orders, template, seller, printer } = input;
  if (key === 'deliveryManifest') {
    const sheet = renderManifest([...orders], seller, template?.settings ?? null);
    const onRoll = template && hydrateSettings(key, template.settings).branding.paper_size === 'receipt';
    return [onRoll ? receiptPageStyle(printer.paperWidth) + sheet : sheet];
  }
  const docs: string[] = [];
  for (const order of orders) {
    const sheet = sheetFor(key, order, input);
    docs.push(sheet);
    if (key === 'receipt' && printer.printMerchantCopy) docs.push(merchantCopyOf(sheet));
  }
  if (key === 'receipt' && docs.length > 0) docs[0] = receiptPageStyle(printer.paperWidth) + docs[0];
  return docs;
}

export function printJobHtml(input: PrintJobInput): string {
  return wrapDocument(printDocuments(input), printTitle(input.key, input.template, input.orders.length));
}

export interface PreviewInput {
  key: DocumentKey;
  template: PrintTemplate | undefined;
  seller: PrintSeller | null | undefined;
  /** The first selected order's full record; none when nothing is selected. */
  order: ReceiptRecord | null;
  /** Selected orders whose full record is at hand (the manifest previews them together). */
  cached: readonly ReceiptRecord[];
}

export function previewHtml({ key, template, seller, order, cached }: PreviewInput): string {
  if (!order) {
    return wrapDocument(
      `<div class="sheet"><p class="muted">Select an order to preview the ${key} template.</p></div>`,
      'Preview',
      true,
    );
  }
  const sheet =
    key === 'deliveryManifest'
      ? renderManifest(cached.length > 0 ? [...cached] : [order], seller, template?.settings ?? null)
      : template
        ? renderTemplate(key, order, seller, template.settings)
        : renderOrder(key, order, seller);
  return wrapDocument(sheet, 'Preview', true);
}

const SAMPLE_PHOTO =
  'data:image/svg+xml,' +
  encodeURIComponent(
    '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#d8e2dc"/><circle cx="32" cy="26" r="12" fill="#6b9080"/><rect x="12" y="44" width="40" height="8" fill="#6b9080"/></svg>',
  );

/** Shown by the editor when the shop has no order yet. */
export function sampleOrder(now = new Date()): ReceiptRecord & { status: string } {
  const address = {
    first_name: 'Wanjiku',
    last_name: 'Kamau',
    address_line_1: 'Moi Avenue 12',
    city: 'Nairobi',
    country: 'Kenya',
    phone: '+254712345678',
  };
  return {
    _id: 'sample',
    order_number: '1001',
    currency: 'KES',
    subtotal: 3500,
    shipping_cost: 250,
    tax: 0,
    discount: 0,
    total: 3750,
    created_at: now.toISOString(),
    status: 'confirmed',
    items: [
      { title: 'Sample product', sku: 'SKU-001', quantity: 2, price: 1500, image: SAMPLE_PHOTO },
      { title: 'Second item', sku: 'SKU-002', quantity: 1, price: 500, image: SAMPLE_PHOTO },
    ],
    customer: {
      first_name: 'Wanjiku',
      last_name: 'Kamau',
      email: 'wanjiku@example.co.ke',
      phone: '+254712345678',
    },
    shipping_address: address,
    billing_address: address,
    payment: { status: 'pending', method: 'M-PESA' },
  };
}

export * from './editor';
