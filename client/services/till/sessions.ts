// Till shifts: the opening float, cash paid in and out, and the figures of the X and Z reports
// drawn from the shift's sales and refunds. Pure; rows and the clock come in.
import { fmtMoney, round2 } from '../money';
import type { MethodAmount, ShiftReportRecord } from '../printer/reports';
import type { CashMovement, CashMovementKind, Order, Refund, TillSession } from '../records';

/** Shilling notes and coins a drawer is counted by, largest first. */
export const KES_DENOMINATIONS = [1000, 500, 200, 100, 50, 20, 10, 5, 1] as const;
export const KES_NOTES: readonly number[] = [1000, 500, 200, 100, 50];

export const SESSION_TEXT = {
  float: 'Enter the opening float (0 or more)',
  amount: 'Enter an amount above 0',
  reason: 'Say why the cash moves',
  notOpen: 'No shift is open on this till',
  required: 'Open a shift before selling: the owner asks for one on every till.',
} as const;

const METHOD_ORDER = ['cash', 'mpesa', 'card', 'store_credit'];

function money(n: unknown): number {
  return typeof n === 'number' && Number.isFinite(n) ? n : 0;
}

/** "1,500" or "1500.50" typed into a money field; null when it is not an amount. */
export function parseAmount(text: string): number | null {
  const t = text.replace(/[,\s]/g, '').replace(/^(ksh|kes)/i, '');
  if (!/^\d+(\.\d{1,2})?$/.test(t)) return null;
  return round2(Number(t));
}

export function denominationTotal(counts: Readonly<Record<string, number>>): number {
  let total = 0;
  for (const d of KES_DENOMINATIONS) {
    const n = counts[String(d)] ?? 0;
    if (Number.isInteger(n) && n > 0) total += d * n;
  }
  return round2(total);
}

/** The sales that count toward a shift: paid, and recorded under its id. */
export function shiftSales(session: TillSession, orders: readonly Order[]): Order[] {
  return orders.filter(
    (o) => !o.deleted_at && o.till_session_id === session._id && o.payment?.status === 'paid',
  );
}

export function shiftRefunds(session: TillSession, refunds: readonly Refund[]): Refund[] {
  return refunds.filter((r) => !r.deleted_at && r.till_session_id === session._id);
}

/** Each payment of a sale: its parts, else its one method for the whole total. */
function partsOf(o: Order): MethodAmount[] {
  if (Array.isArray(o.payments) && o.payments.length > 0)
    return o.payments.map((p) => ({ method: p.method, amount: money(p.amount) }));
  return [{ method: o.payment?.method || 'cash', amount: money(o.total) }];
}

function byMethod(entries: MethodAmount[]): MethodAmount[] {
  const sums = new Map<string, number>();
  for (const e of entries) sums.set(e.method, (sums.get(e.method) ?? 0) + e.amount);
  const rank = (m: string) => (METHOD_ORDER.includes(m) ? METHOD_ORDER.indexOf(m) : METHOD_ORDER.length);
  return [...sums.entries()]
    .map(([method, amount]) => ({ method, amount: round2(amount) }))
    .sort((a, b) => rank(a.method) - rank(b.method) || a.method.localeCompare(b.method));
}

export interface ShiftFigures {
  salesCount: number;
  salesByMethod: MethodAmount[];
  refundsByMethod: MethodAmount[];
  discounts: number;
  paidIn: number;
  paidOut: number;
  openingFloat: number;
  /** Float, plus cash taken (net of change), plus paid in, less paid out and cash refunds. */
  expectedCash: number;
}

export function movementTotal(session: TillSession, kind: CashMovementKind): number {
  return round2(
    (session.movements ?? []).filter((m) => m.kind === kind).reduce((s, m) => s + money(m.amount), 0),
  );
}

export function shiftFigures(
  session: TillSession,
  orders: readonly Order[],
  refunds: readonly Refund[],
): ShiftFigures {
  const sales = shiftSales(session, orders);
  const salesByMethod = byMethod(sales.flatMap(partsOf));
  const refundsByMethod = byMethod(
    shiftRefunds(session, refunds).map((r) => ({ method: r.method || 'cash', amount: money(r.amount) })),
  );
  const cashOf = (list: MethodAmount[]) => list.find((m) => m.method === 'cash')?.amount ?? 0;
  const paidIn = movementTotal(session, 'in');
  const paidOut = movementTotal(session, 'out');
  const openingFloat = money(session.opening_float);
  return {
    salesCount: sales.length,
    salesByMethod,
    refundsByMethod,
    discounts: round2(sales.reduce((s, o) => s + money(o.discount), 0)),
    paidIn,
    paidOut,
    openingFloat,
    expectedCash: round2(openingFloat + cashOf(salesByMethod) + paidIn - paidOut - cashOf(refundsByMethod)),
  };
}

export function shiftReport(
  kind: 'X' | 'Z',
  session: TillSession,
  figures: ShiftFigures,
  now: Date,
): ShiftReportRecord {
  const counted = kind === 'Z' && typeof session.counted_cash === 'number' ? session.counted_cash : null;
  return {
    kind,
    branch: session.location_name ?? null,
    cashier: session.opened_by ?? null,
    opened_at: session.opened_at ?? '',
    closed_at: session.closed_at ?? null,
    printed_at: now.toISOString(),
    sales_count: figures.salesCount,
    sales_by_method: figures.salesByMethod,
    refunds_by_method: figures.refundsByMethod,
    discounts: figures.discounts,
    opening_float: figures.openingFloat,
    paid_in: figures.paidIn,
    paid_out: figures.paidOut,
    expected_cash: figures.expectedCash,
    counted_cash: counted,
    difference: counted === null ? null : round2(counted - figures.expectedCash),
  };
}

/** The open shift of this branch and device, if any. */
export function openShift(
  rows: readonly TillSession[],
  where: { deviceId: string; locationId: string | null },
): TillSession | null {
  return (
    rows.find(
      (r) =>
        !r.deleted_at &&
        r.status === 'open' &&
        r.device_id === where.deviceId &&
        (r.location_id ?? null) === (where.locationId ?? null),
    ) ?? null
  );
}

export interface OpenShiftInput {
  id: string;
  deviceId: string;
  location: { id: string; name: string } | null;
  openedBy: string;
  openingFloat: number;
  now: Date;
}

export function newShift(input: OpenShiftInput): TillSession {
  const at = input.now.toISOString();
  return {
    _id: input.id,
    client_uuid: input.id,
    status: 'open',
    device_id: input.deviceId,
    ...(input.location ? { location_id: input.location.id, location_name: input.location.name } : {}),
    opened_by: input.openedBy,
    opened_at: at,
    opening_float: round2(input.openingFloat),
    movements: [],
    created_at: at,
    updated_at: at,
  };
}

export function withMovement(session: TillSession, movement: CashMovement): TillSession {
  return {
    ...session,
    movements: [...(session.movements ?? []), { ...movement, amount: round2(movement.amount) }],
    updated_at: movement.at,
  };
}

export function closedShift(
  session: TillSession,
  figures: ShiftFigures,
  count: { total: number; denominations?: Record<string, number> },
  now: Date,
): TillSession {
  const at = now.toISOString();
  return {
    ...session,
    status: 'closed',
    closed_at: at,
    counted_cash: round2(count.total),
    ...(count.denominations ? { counted_denominations: { ...count.denominations } } : {}),
    expected_cash: figures.expectedCash,
    difference: round2(count.total - figures.expectedCash),
    updated_at: at,
  };
}

/** Why a cash movement cannot be recorded, or null. */
export function movementProblem(amountText: string, reason: string): string | null {
  const amount = parseAmount(amountText);
  if (amount === null || amount <= 0) return SESSION_TEXT.amount;
  if (!reason.trim()) return SESSION_TEXT.reason;
  return null;
}

/** "Short by Ksh 50", "Over by Ksh 20" or "Balanced". */
export function differenceText(difference: number): string {
  if (Math.abs(difference) < 0.005) return 'Balanced';
  return difference > 0 ? `Over by ${fmtMoney(difference)}` : `Short by ${fmtMoney(-difference)}`;
}
