// Stock transfers as the screens see them: records read from the service's replies, the labels,
// the limits on what a line may carry and what a receipt batch may count, and the payloads sent.
// The stock arithmetic itself is the service's.

export type TransferStatus = 'draft' | 'in_transit' | 'completed' | 'disputed';

export interface TransferLine {
  product_id: string;
  title: string;
  sku?: string;
  image?: string;
  sent_quantity: number;
  received_quantity: number;
  damaged_quantity: number;
  missing_quantity: number;
}

export interface Transfer {
  _id: string;
  transfer_no: string;
  status: TransferStatus | string;
  origin_location_id?: string;
  origin_name?: string;
  destination_location_id?: string;
  destination_name?: string;
  courier_name?: string;
  courier_phone?: string;
  vehicle_plate?: string;
  notes?: string;
  line_items: TransferLine[];
  total_items: number;
  total_received: number;
  total_damaged: number;
  total_missing: number;
  created_at?: string;
  sent_at?: string;
  received_at?: string;
}

export interface TransferMetrics {
  stock_in_transit: number;
  active_locations: number;
  discrepancies_30d: number;
}

export interface StockLocation {
  _id: string;
  name: string;
  active: boolean;
  default: boolean;
}

export interface LocationStockItem {
  _id: string;
  title: string;
  sku: string;
  image: string | null;
  available_at_location: number;
}

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const str = (v: unknown): string | undefined => (typeof v === 'string' && v !== '' ? v : undefined);

function imageUrl(v: unknown): string | undefined {
  if (typeof v === 'string') return v || undefined;
  return isObj(v) ? str(v.url) : undefined;
}

function listIn(data: unknown, ...keys: string[]): unknown[] {
  if (Array.isArray(data)) return data;
  if (!isObj(data)) return [];
  for (const k of [...keys, 'items', 'data']) if (Array.isArray(data[k])) return data[k];
  return [];
}

function lineOf(v: unknown): TransferLine | null {
  if (!isObj(v) || typeof v.product_id !== 'string') return null;
  return {
    product_id: v.product_id,
    title: str(v.title) ?? 'Product',
    sku: str(v.sku),
    image: imageUrl(v.image),
    sent_quantity: num(v.sent_quantity),
    received_quantity: num(v.received_quantity),
    damaged_quantity: num(v.damaged_quantity),
    missing_quantity: num(v.missing_quantity),
  };
}

/** A transfer from a reply (the body itself or its `transfer` member); null when it is none. */
export function transferOf(data: unknown): Transfer | null {
  const v = isObj(data) && isObj(data.transfer) ? data.transfer : data;
  if (!isObj(v) || typeof v._id !== 'string') return null;
  return {
    _id: v._id,
    transfer_no: str(v.transfer_no) ?? v._id.slice(-6).toUpperCase(),
    status: str(v.status) ?? 'draft',
    origin_location_id: str(v.origin_location_id),
    origin_name: str(v.origin_name),
    destination_location_id: str(v.destination_location_id),
    destination_name: str(v.destination_name),
    courier_name: str(v.courier_name),
    courier_phone: str(v.courier_phone),
    vehicle_plate: str(v.vehicle_plate),
    notes: str(v.notes),
    line_items: (Array.isArray(v.line_items) ? v.line_items : []).flatMap((l) => {
      const line = lineOf(l);
      return line ? [line] : [];
    }),
    total_items: num(v.total_items),
    total_received: num(v.total_received),
    total_damaged: num(v.total_damaged),
    total_missing: num(v.total_missing),
    created_at: str(v.created_at),
    sent_at: str(v.sent_at),
    received_at: str(v.received_at),
  };
}

export function transfersOf(data: unknown): Transfer[] {
  return listIn(data, 'transfers').flatMap((t) => {
    const transfer = transferOf(t);
    return transfer ? [transfer] : [];
  });
}

export function metricsOf(data: unknown): TransferMetrics {
  const m = isObj(data) && isObj(data.metrics) ? data.metrics : {};
  return {
    stock_in_transit: num(m.stock_in_transit),
    active_locations: num(m.active_locations),
    discrepancies_30d: num(m.discrepancies_30d),
  };
}

/** The active locations, the default one first. */
export function activeLocations(data: unknown): StockLocation[] {
  const all = listIn(data, 'locations').flatMap((l) => {
    if (!isObj(l) || typeof l._id !== 'string' || l.active === false) return [];
    return [{ _id: l._id, name: str(l.name) ?? 'Location', active: true, default: l.default === true }];
  });
  return [...all.filter((l) => l.default), ...all.filter((l) => !l.default)];
}

export function locationStockOf(data: unknown): LocationStockItem[] {
  return listIn(data, 'products').flatMap((p) => {
    if (!isObj(p) || typeof p._id !== 'string') return [];
    return [
      {
        _id: p._id,
        title: str(p.title) ?? 'Product',
        sku: str(p.sku) ?? '',
        image: imageUrl(p.image) ?? null,
        available_at_location: num(p.available_at_location),
      },
    ];
  });
}

export const TRANSFER_STATUS: Record<
  TransferStatus,
  { label: string; tone: 'neutral' | 'warning' | 'primary' | 'critical' }
> = {
  draft: { label: 'Draft', tone: 'neutral' },
  in_transit: { label: 'In transit', tone: 'warning' },
  completed: { label: 'Completed', tone: 'primary' },
  disputed: { label: 'Disputed', tone: 'critical' },
};

export function transferStatus(status: string): {
  label: string;
  tone: 'neutral' | 'warning' | 'primary' | 'critical';
} {
  return TRANSFER_STATUS[status as TransferStatus] ?? { label: status, tone: 'neutral' };
}

export const TRANSFER_FILTERS: readonly { value: 'all' | TransferStatus; label: string }[] = [
  { value: 'all', label: 'All' },
  { value: 'draft', label: 'Draft' },
  { value: 'in_transit', label: 'In transit' },
  { value: 'completed', label: 'Completed' },
  { value: 'disputed', label: 'Disputed' },
];

export const NONE = '—';

/** "Boda Joe · KDA 123B", "—" without a name. */
export function courierText(t: Pick<Transfer, 'courier_name' | 'vehicle_plate'>): string {
  const name = t.courier_name ?? NONE;
  return t.vehicle_plate ? `${name} · ${t.vehicle_plate}` : name;
}

function dateOf(value: string | undefined): Date | null {
  if (!value) return null;
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? null : d;
}

const plainSpaces = (text: string) => text.replace(/[\u202f\u00a0]/g, ' ');

/** Day, short month and year ("21 Dec 2026"), "—" when absent. */
export function transferDate(value: string | undefined): string {
  const d = dateOf(value);
  return d ? d.toLocaleDateString('en-KE', { day: 'numeric', month: 'short', year: 'numeric' }) : NONE;
}

/** Date and time for the timeline, "—" when absent. */
export function transferDateTime(value: string | undefined): string {
  const d = dateOf(value);
  return d
    ? plainSpaces(
        d.toLocaleString('en-KE', {
          day: 'numeric',
          month: 'short',
          year: 'numeric',
          hour: 'numeric',
          minute: '2-digit',
        }),
      )
    : NONE;
}

// --- New transfer ---

export interface DraftLine {
  product_id: string;
  title: string;
  sku: string;
  image: string | null;
  quantity: number;
  /** What the origin holds: the line can carry no more. */
  cap: number;
}

/** Any change of a line's quantity lands in 0 … what the origin holds; unreadable input is 0. */
export function clampQuantity(value: number, cap: number): number {
  if (!Number.isFinite(value)) return 0;
  return Math.min(Math.max(0, Math.trunc(value)), Math.max(0, cap));
}

/** The list with the picked product added once (quantity 1), or unchanged when it is on it or out. */
export function addDraftLine(lines: readonly DraftLine[], item: LocationStockItem): DraftLine[] {
  if (item.available_at_location <= 0 || lines.some((l) => l.product_id === item._id)) return [...lines];
  return [
    ...lines,
    {
      product_id: item._id,
      title: item.title,
      sku: item.sku,
      image: item.image,
      quantity: clampQuantity(1, item.available_at_location),
      cap: item.available_at_location,
    },
  ];
}

export interface DraftForm {
  originId: string;
  destinationId: string;
  courierName: string;
  courierPhone: string;
  vehiclePlate: string;
  notes: string;
  lines: DraftLine[];
}

export const totalUnits = (lines: readonly DraftLine[]): number => lines.reduce((s, l) => s + l.quantity, 0);

export function canSaveDraft(form: DraftForm): boolean {
  return (
    form.originId !== '' &&
    form.destinationId !== '' &&
    form.originId !== form.destinationId &&
    form.lines.length > 0 &&
    totalUnits(form.lines) > 0
  );
}

export function createPayload(form: DraftForm): Record<string, unknown> {
  const body: Record<string, unknown> = {
    origin_location_id: form.originId,
    destination_location_id: form.destinationId,
  };
  const optional: [string, string][] = [
    ['courier_name', form.courierName],
    ['courier_phone', form.courierPhone],
    ['vehicle_plate', form.vehiclePlate],
    ['notes', form.notes],
  ];
  for (const [key, value] of optional) if (value.trim()) body[key] = value.trim();
  body.line_items = form.lines.map((l) => ({ product_id: l.product_id, sent_quantity: l.quantity }));
  return body;
}

// --- Receiving ---

export const accounted = (l: TransferLine): number =>
  l.received_quantity + l.damaged_quantity + l.missing_quantity;
export const remaining = (l: TransferLine): number => Math.max(0, l.sent_quantity - accounted(l));

export interface BatchCount {
  intact: number;
  damaged: number;
  missing: number;
}
export type CounterKey = keyof BatchCount;
export const EMPTY_COUNT: BatchCount = { intact: 0, damaged: 0, missing: 0 };

export const batchSum = (c: BatchCount): number => c.intact + c.damaged + c.missing;

/** A plus or minus step, or the count unchanged when it would leave 0 … remaining. */
export function stepCounter(count: BatchCount, key: CounterKey, delta: number, left: number): BatchCount {
  const next = { ...count, [key]: count[key] + delta };
  if (next[key] < 0 || batchSum(next) > left) return count;
  return next;
}

/** A typed value, held to 0 … remaining minus the other two counters. */
export function typeCounter(count: BatchCount, key: CounterKey, value: number, left: number): BatchCount {
  const others = batchSum(count) - count[key];
  const v = Number.isFinite(value) ? Math.trunc(value) : 0;
  return { ...count, [key]: Math.min(Math.max(0, v), Math.max(0, left - others)) };
}

export interface BatchState {
  totals: BatchCount;
  /** Every line is accounted once this batch is in. */
  closes: boolean;
  canSubmit: boolean;
}

export function batchState(
  lines: readonly TransferLine[],
  counts: Readonly<Record<string, BatchCount>>,
): BatchState {
  const totals = { ...EMPTY_COUNT };
  let closes = true;
  let any = false;
  let over = false;
  for (const line of lines) {
    const c = counts[line.product_id] ?? EMPTY_COUNT;
    totals.intact += c.intact;
    totals.damaged += c.damaged;
    totals.missing += c.missing;
    if (batchSum(c) > 0) any = true;
    if (batchSum(c) > remaining(line)) over = true;
    if (accounted(line) + batchSum(c) !== line.sent_quantity) closes = false;
  }
  return { totals, closes, canSubmit: any && !over };
}

/** This batch's counts (not totals) for every line with something counted. */
export function receivePayload(
  lines: readonly TransferLine[],
  counts: Readonly<Record<string, BatchCount>>,
): { line_items: Record<string, unknown>[] } {
  return {
    line_items: lines.flatMap((l) => {
      const c = counts[l.product_id] ?? EMPTY_COUNT;
      return batchSum(c) > 0
        ? [
            {
              product_id: l.product_id,
              received_quantity: c.intact,
              damaged_quantity: c.damaged,
              missing_quantity: c.missing,
            },
          ]
        : [];
    }),
  };
}

/** The manifest's sub-line: "SKU · Sent: 10", with what is accounted once anything is. */
export function manifestText(l: TransferLine): string {
  const parts = [l.sku ? `${l.sku} · ` : '', `Sent: ${l.sent_quantity}`];
  if (accounted(l) > 0) parts.push(` · Accounted: ${accounted(l)} · Remaining: ${remaining(l)}`);
  return parts.join('');
}
