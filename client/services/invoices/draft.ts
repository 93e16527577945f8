// The new-invoice form as plain rules: its lines, the totals it shows, the checks before saving and
// the request it sends. What the form shows is what the service bills: the service applies the same
// rules, line by line rounded to cents.
import type { PaymentTerms } from './format';

export interface DraftLine {
  key: string;
  description: string;
  /** As typed: digits and points only. */
  quantity: string;
  unitPrice: string;
}

export function newLine(key: string): DraftLine {
  return { key, description: '', quantity: '1', unitPrice: '' };
}

/** Quantities and rates keep only digits and points. */
export function numberText(raw: string): string {
  return raw.replace(/[^\d.]/g, '');
}

/** The typed number, or 0 when it does not read as one. */
export function parsed(text: string): number {
  const n = Number.parseFloat(text);
  return Number.isFinite(n) ? n : 0;
}

const round2 = (x: number): number => Math.round(x * 100) / 100;

export function lineAmount(line: Pick<DraftLine, 'quantity' | 'unitPrice'>): number {
  return round2(parsed(line.quantity) * parsed(line.unitPrice));
}

/** The start line and any line left as it began: nothing described, nothing priced. */
export function isBlankLine(line: DraftLine): boolean {
  return !line.description.trim() && !(parsed(line.unitPrice) > 0);
}

export interface TotalsInput {
  lines: readonly DraftLine[];
  orders: readonly { total: number; tax?: number | null }[];
  discount: string;
  vatRate: string;
  taxExempt: boolean;
  storeCredit: number;
  applyCredit: boolean;
}

export interface Totals {
  ordersTotal: number;
  ordersTax: number;
  itemsSubtotal: number;
  discount: number;
  vatRate: number;
  vatOnItems: number;
  creditUsable: number;
  creditApplied: number;
  totalDue: number;
}

export function computeTotals(input: TotalsInput): Totals {
  const ordersTotal = round2(input.orders.reduce((sum, o) => sum + o.total, 0));
  const ordersTax = round2(input.orders.reduce((sum, o) => sum + (o.tax ?? 0), 0));
  const itemsSubtotal = round2(input.lines.reduce((sum, l) => sum + lineAmount(l), 0));
  const discount = round2(Math.min(Math.max(parsed(input.discount), 0), itemsSubtotal));
  const vatRate = input.taxExempt ? 0 : Math.min(Math.max(parsed(input.vatRate), 0), 100);
  const vatOnItems = input.taxExempt ? 0 : Math.round((itemsSubtotal - discount) * vatRate) / 100;
  const beforeCredit = ordersTotal + itemsSubtotal - discount + vatOnItems;
  const creditUsable = Math.min(input.storeCredit, Math.max(0, beforeCredit));
  const creditApplied = input.applyCredit && creditUsable > 0 ? round2(creditUsable) : 0;
  const totalDue = round2(Math.max(0, beforeCredit - creditApplied));
  return {
    ordersTotal,
    ordersTax,
    itemsSubtotal,
    discount,
    vatRate,
    vatOnItems,
    creditUsable,
    creditApplied,
    totalDue,
  };
}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The first line the invoice would not bill as shown, in words that name it; null when all are fine. */
export function lineProblem(lines: readonly DraftLine[]): string | null {
  for (const [i, line] of lines.entries()) {
    if (isBlankLine(line)) continue;
    const description = line.description.trim();
    if (!description) return `Line ${i + 1} has no description. Describe it or remove the line.`;
    if (!(parsed(line.quantity) > 0)) return `Line ${i + 1} (${description}): the quantity must be above 0.`;
  }
  return null;
}

export interface DraftCheck {
  name: string;
  email: string;
  sending: boolean;
  lines: readonly DraftLine[];
  orderCount: number;
}

/** Why the invoice cannot be saved yet, or null. */
export function draftProblem(d: DraftCheck): string | null {
  if (!d.name.trim()) return "Enter the customer's name.";
  const email = d.email.trim();
  if (d.sending && !email) return "Enter the customer's email to send the invoice.";
  if (email && !EMAIL.test(email)) return 'Enter a valid email address.';
  const line = lineProblem(d.lines);
  if (line) return line;
  const billable = d.lines.some(
    (l) => l.description.trim() && parsed(l.quantity) > 0 && parsed(l.unitPrice) > 0,
  );
  if (!billable && d.orderCount === 0) return 'Add at least one item or select an unbilled order to invoice.';
  return null;
}

export interface InvoiceForm {
  buyerId: string | null;
  name: string;
  email: string;
  phone: string;
  kraPin: string;
  poNumber: string;
  address: string;
  lines: readonly DraftLine[];
  orderIds: readonly string[];
  mode: 'consolidate' | 'itemize';
  discount: string;
  vatRate: string;
  taxExempt: boolean;
  terms: PaymentTerms;
  notes: string;
  termsNotes: string;
  applyCredit: boolean;
  storeCredit: number;
  currency: string;
}

/** The create request; every line that bills something goes, none is dropped. */
export function createPayload(f: InvoiceForm): Record<string, unknown> {
  const body: Record<string, unknown> = {
    customer: {
      name: f.name.trim(),
      email: f.email.trim(),
      phone: f.phone.trim(),
      address: f.address.trim(),
      kra_pin: f.kraPin.trim().toUpperCase(),
    },
    items: f.lines
      .filter((l) => !isBlankLine(l))
      .map((l) => ({
        description: l.description.trim(),
        quantity: parsed(l.quantity),
        unit_price: parsed(l.unitPrice),
      })),
    discount: parsed(f.discount),
    tax_rate: f.taxExempt ? 0 : Math.min(Math.max(parsed(f.vatRate), 0), 100),
    terms: f.terms,
    notes: f.notes.trim(),
    terms_notes: f.termsNotes.trim(),
    apply_store_credit: f.applyCredit && f.storeCredit > 0,
    currency: f.currency || 'KES',
  };
  if (f.buyerId) body.buyer_id = f.buyerId;
  if (f.orderIds.length > 0) {
    body.linked_order_ids = [...f.orderIds];
    body.consolidation_mode = f.mode;
  }
  const po = f.poNumber.trim();
  if (po) body.po_number = po;
  return body;
}
