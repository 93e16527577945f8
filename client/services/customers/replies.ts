// The service's answers the customer screens depend on, checked at the edge. Records stay open to
// fields this client does not know; only the shape the screens read is enforced.
import { z } from 'zod';
import type { Customer } from '../records/customer';
import type { Order } from '../records/order';
import type { Segment } from '../records/segment';

const record = z.looseObject({ _id: z.string() });
const list = z.array(z.unknown());

function rowsOf<T>(items: readonly unknown[]): T[] {
  return items.filter((r) => record.safeParse(r).success) as T[];
}

/** The list's rows: `customers`, else `buyers`. */
export function customerRows(data: unknown): Customer[] {
  const reply = z.looseObject({ customers: list.optional(), buyers: list.optional() }).safeParse(data);
  if (!reply.success) return [];
  return rowsOf<Customer>(reply.data.customers ?? reply.data.buyers ?? []);
}

/** A single customer in an answer: its `customer`, else `buyer`, else the answer itself. */
export function customerOf(data: unknown): Customer | null {
  const reply = (data && typeof data === 'object' ? data : {}) as { customer?: unknown; buyer?: unknown };
  for (const candidate of [reply.customer, reply.buyer, data]) {
    if (record.safeParse(candidate).success) return candidate as Customer;
  }
  return null;
}

const statsSchema = z.looseObject({
  total_spent: z.number().optional(),
  open_balance: z.number().optional(),
  aov: z.number().optional(),
  unpaid_count: z.number().optional(),
  total_orders: z.number().optional(),
  avg_order_interval_days: z.number().nullish(),
  last_order_at: z.string().nullish(),
  store_credit: z.record(z.string(), z.unknown()).nullish(),
});
export type CustomerStats = z.infer<typeof statsSchema>;

export interface TimelineEvent {
  type?: string;
  message?: string;
  created_at?: string;
}

export interface CustomerPage {
  customer: Customer;
  stats: CustomerStats | null;
  orders: Order[];
  lastOrder: Order | null;
  timeline: TimelineEvent[];
}

export function customerPage(data: unknown): CustomerPage | null {
  const customer = customerOf(data);
  if (!customer) return null;
  const page = data as { stats?: unknown; orders?: unknown; last_order?: unknown; timeline?: unknown };
  const stats = statsSchema.safeParse(page.stats);
  const orders = list.safeParse(page.orders);
  const timeline = list.safeParse(page.timeline);
  return {
    customer,
    stats: stats.success ? stats.data : null,
    orders: orders.success ? rowsOf<Order>(orders.data) : [],
    lastOrder: record.safeParse(page.last_order).success ? (page.last_order as Order) : null,
    timeline: (timeline.success ? timeline.data : []).filter(
      (e): e is TimelineEvent => Boolean(e) && typeof e === 'object',
    ),
  };
}

export function segmentRows(data: unknown): Segment[] {
  const reply = z.looseObject({ segments: list.optional() }).safeParse(data);
  if (!reply.success) return [];
  return rowsOf<Segment>(reply.data.segments ?? []);
}

/** A segment in an answer: its `segment`, else the answer. */
export function segmentOf(data: unknown): Segment | null {
  const reply = (data && typeof data === 'object' ? data : {}) as { segment?: unknown };
  for (const candidate of [reply.segment, data]) {
    if (record.safeParse(candidate).success) return candidate as Segment;
  }
  return null;
}

const count = z.number().int().nonnegative().catch(0);

const preflightSchema = z.looseObject({
  total_rows: count,
  new: count,
  updated: count,
  invalid: count,
  sample_errors: z
    .array(z.looseObject({ line: z.union([z.number(), z.string()]), message: z.string() }))
    .catch([]),
  preview_rows: z.array(z.record(z.string(), z.unknown())).catch([]),
});
export type ImportPreflight = z.infer<typeof preflightSchema>;

const importResultSchema = z.looseObject({ created: count, updated: count, skipped: count });
export type ImportResult = z.infer<typeof importResultSchema>;

/** An answer that carries its own `error` text is a refusal even when it came back as a success. */
function replyError(data: unknown): string | null {
  const e = (data as { error?: unknown } | null)?.error;
  return typeof e === 'string' && e.trim() ? e : null;
}

export type Parsed<T> = { ok: true; value: T } | { ok: false; error: string | null };

export function parsePreflight(data: unknown): Parsed<ImportPreflight> {
  const error = replyError(data);
  if (error) return { ok: false, error };
  const parsed = preflightSchema.safeParse(data);
  return parsed.success ? { ok: true, value: parsed.data } : { ok: false, error: null };
}

export function parseImportResult(data: unknown): Parsed<ImportResult> {
  const error = replyError(data);
  if (error) return { ok: false, error };
  const parsed = importResultSchema.safeParse(data);
  return parsed.success ? { ok: true, value: parsed.data } : { ok: false, error: null };
}

export interface Evaluation {
  count: number;
  sample: Customer[];
}

export function parseEvaluation(data: unknown): Evaluation | null {
  const reply = z
    .looseObject({ count: z.number(), sample: list.optional(), customers: list.optional() })
    .safeParse(data);
  if (!reply.success) return null;
  return {
    count: reply.data.count,
    sample: rowsOf<Customer>(reply.data.sample ?? reply.data.customers ?? []),
  };
}

/** How many of a bulk request's customers the service changed, when it says. */
export function bulkModified(data: unknown): number | null {
  const reply = z.looseObject({ modified: z.number() }).safeParse(data);
  return reply.success ? reply.data.modified : null;
}
