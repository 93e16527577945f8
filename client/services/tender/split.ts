// What a sale was paid with: one payment, or several (part cash, part M-Pesa). Change only ever
// comes out of cash, so the other parts together may not pass the sale amount. Pure.
import { fmtMoney, round2 } from '../money';
import type { SalePaymentPart } from '../records';
import type { TenderMethod } from './amounts';

export interface SplitEntry {
  method: TenderMethod;
  amount: number;
  /** The M-Pesa receipt code from the customer's SMS, or a card reference. */
  reference?: string;
}

export interface SplitInput {
  saleAmount: number;
  /** The parts paid otherwise than cash. */
  others: SplitEntry[];
  /** The cash handed over (0 when none). */
  cashReceived: number;
}

export type SplitResult =
  | { ok: true; parts: SalePaymentPart[]; cashDue: number; change: number }
  | { ok: false; error: string; cashDue: number };

export const SPLIT_TEXT = {
  nothing: 'Enter the M-Pesa part of the payment',
  tooMuch: 'The M-Pesa part cannot be more than the sale - change is given only in cash',
  code: "Enter the M-Pesa code from the customer's SMS",
  single: 'The whole sale is paid by M-Pesa - record it as an M-Pesa sale instead',
  attributes:
    'A split payment is recorded on this device, without a KRA PIN or promoter code. Untick them, or take one method.',
  openPayment: 'An M-Pesa prompt or card checkout for this sale is still open - settle it before splitting.',
} as const;

/** "QFT12ABC34": the letters and digits of an M-Pesa receipt code, 8 to 12 of them. */
export function mpesaCode(text: string): string | null {
  const code = text.replace(/\s+/g, '').toUpperCase();
  return /^[A-Z0-9]{8,12}$/.test(code) ? code : null;
}

export function cashShortText(short: number): string {
  return `Cash received is short by ${fmtMoney(short)}`;
}

/** Checks a split payment and gives its parts, the cash still due and the change. */
export function splitPayments(input: SplitInput): SplitResult {
  const sale = round2(input.saleAmount);
  const others = input.others.filter((e) => e.amount > 0);
  const otherTotal = round2(others.reduce((sum, e) => sum + e.amount, 0));
  const cashDue = round2(Math.max(0, sale - otherTotal));
  if (others.length === 0) return { ok: false, error: SPLIT_TEXT.nothing, cashDue };
  if (otherTotal > sale) return { ok: false, error: SPLIT_TEXT.tooMuch, cashDue: 0 };
  if (cashDue === 0) return { ok: false, error: SPLIT_TEXT.single, cashDue };
  const parts: SalePaymentPart[] = [];
  for (const e of others) {
    const reference = e.method === 'mpesa' ? mpesaCode(e.reference ?? '') : (e.reference ?? '').trim();
    if (e.method === 'mpesa' && !reference) return { ok: false, error: SPLIT_TEXT.code, cashDue };
    parts.push({ method: e.method, amount: round2(e.amount), ...(reference ? { reference } : {}) });
  }
  const received = round2(input.cashReceived);
  if (received < cashDue) return { ok: false, error: cashShortText(round2(cashDue - received)), cashDue };
  const change = round2(received - cashDue);
  parts.push({ method: 'cash', amount: cashDue, tendered: received, change });
  return { ok: true, parts, cashDue, change };
}

/** A split as the sheet records it: on the device, so without a KRA PIN or promoter code, and
 * never beside an open prompt or checkout for the same cart. */
export function checkSplit(
  input: SplitInput & { attrs: { taxId: string; promoterCode: string }; paymentOpen: boolean },
): SplitResult {
  if (input.attrs.taxId || input.attrs.promoterCode)
    return { ok: false, error: SPLIT_TEXT.attributes, cashDue: 0 };
  if (input.paymentOpen) return { ok: false, error: SPLIT_TEXT.openPayment, cashDue: 0 };
  return splitPayments(input);
}

/** The one payment of an ordinary sale, as the receipt lists it. */
export function singlePayment(
  method: TenderMethod,
  amount: number,
  extra: { cashReceived?: number; reference?: string } = {},
): SalePaymentPart {
  if (method === 'cash') {
    const tendered = round2(Math.max(amount, extra.cashReceived ?? amount));
    return { method, amount, tendered, change: round2(tendered - amount) };
  }
  return { method, amount, ...(extra.reference ? { reference: extra.reference } : {}) };
}

/** The receipt's paid lines for a record that has none yet. */
export function withPayments<T extends { payments?: unknown }>(record: T, parts: SalePaymentPart[]): T {
  if (Array.isArray(record.payments) && record.payments.length > 0) return record;
  return parts.length > 0 ? { ...record, payments: parts } : record;
}

/** The payments of a completed sale: its split parts, else its one payment. */
export function paymentsOf(c: {
  method: TenderMethod;
  sale: { total: number };
  change: number;
  mpesaReceipt: string;
  payments?: SalePaymentPart[];
}): SalePaymentPart[] {
  if (c.payments && c.payments.length > 0) return c.payments;
  const amount = c.sale.total;
  return [
    singlePayment(c.method, amount, {
      cashReceived: round2(amount + c.change),
      ...(c.mpesaReceipt ? { reference: c.mpesaReceipt } : {}),
    }),
  ];
}
