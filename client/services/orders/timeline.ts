// The order's activity: the service's timeline and internal notes, with the system events it lacks.
import type { Order, OrderEvent } from '../records/order';
import { isCancelled } from './labels';

export interface TimelineEntry {
  key: string;
  kind: string;
  message: string;
  actor: string;
  at: string;
}

const kindOf = (e: OrderEvent) => e.type ?? e.status ?? '';
const list = (v: unknown): OrderEvent[] =>
  Array.isArray(v) ? v.filter((e): e is OrderEvent => typeof e === 'object' && e !== null) : [];

function timeOf(at: string): number {
  const ms = Date.parse(at);
  return Number.isNaN(ms) ? -Infinity : ms;
}

export function mergeTimeline(order: Order): TimelineEntry[] {
  const server = [...list(order.timeline), ...list(order.internal_notes)];
  const kinds = new Set(server.map(kindOf));
  const entries: TimelineEntry[] = server.map((e, i) => ({
    key: `s${i}`,
    kind: kindOf(e),
    message: e.message || e.description || kindOf(e),
    actor: e.actor_name || e.author || '',
    at: e.created_at || e.timestamp || '',
  }));
  const system = (kind: string, message: string, at: string | undefined) => {
    if (!kinds.has(kind) && at) entries.push({ key: kind, kind, message, actor: '', at });
  };
  system('created', 'Order placed', order.created_at);
  // A sale paid at the till is paid when placed; a later "mark paid" has its own time.
  if (order.payment?.status === 'paid')
    system('paid', 'Payment received', order.payment.paid_at || order.created_at);
  if (order.fulfillment_status === 'fulfilled') system('fulfilled', 'Order fulfilled', order.updated_at);
  if (isCancelled(order)) system('cancelled', 'Order cancelled', order.updated_at);
  return entries
    .map((entry, index) => ({ entry, index }))
    .sort((a, b) => timeOf(b.entry.at) - timeOf(a.entry.at) || a.index - b.index)
    .map((e) => e.entry);
}
