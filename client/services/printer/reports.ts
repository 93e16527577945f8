// Printed documents of the till besides the receipt: the shift's X and Z reports and the credit
// note of a refund. Pure, like the receipt encoder, and built from its commands and layout helpers.
import {
  BOLD_OFF,
  BOLD_ON,
  CUT,
  DRAWER,
  LF,
  SIZE_DOUBLE,
  SIZE_NORMAL,
  INIT,
  Stream,
  align,
  centre,
  charsPerLine,
  paymentLabel,
  qrCommand,
  receiptMoney,
  ruleLine,
  twoColumns,
  wrap,
  type PaperWidth,
} from './escpos';
import { formatSaleTime } from './format';
import type { PrintSeller } from './receipt';

export interface MethodAmount {
  method: string;
  amount: number;
}

/** A shift's figures as the X (running) and Z (closing) reports print them. */
export interface ShiftReportRecord {
  kind: 'X' | 'Z';
  branch?: string | null;
  cashier?: string | null;
  opened_at: string;
  closed_at?: string | null;
  printed_at: string;
  currency?: string | null;
  sales_count: number;
  sales_by_method: MethodAmount[];
  refunds_by_method: MethodAmount[];
  discounts: number;
  opening_float: number;
  paid_in: number;
  paid_out: number;
  expected_cash: number;
  /** Absent until the drawer is counted. */
  counted_cash?: number | null;
  difference?: number | null;
}

export interface CreditNoteItem {
  title?: string | null;
  variant_name?: string | null;
  quantity: number;
  price: number;
  amount: number;
}

/** The credit note of a refund, against the invoice of the original sale. */
export interface CreditNoteRecord {
  credit_note_number?: string | null;
  original_invoice_number?: string | null;
  order_number?: string | null;
  created_at: string;
  currency?: string | null;
  items: CreditNoteItem[];
  amount: number;
  method: string;
  reference?: string | null;
  etims_qr_url?: string | null;
  etims_cu_number?: string | null;
}

function when(iso: string | null | undefined): string {
  const d = iso ? new Date(iso) : null;
  return d && !Number.isNaN(d.getTime()) ? formatSaleTime(d) : '';
}

function header(out: Stream, title: string, seller: PrintSeller | null | undefined, C: number): void {
  out.cmd(INIT, align(1), SIZE_DOUBLE, BOLD_ON).line(seller?.store_name || 'Receipt');
  out.cmd(BOLD_OFF, SIZE_NORMAL);
  if (seller?.tax_id) out.line(centre(`KRA PIN: ${seller.tax_id}`, C));
  out.line().cmd(BOLD_ON).line(centre(title, C)).cmd(BOLD_OFF, align(0));
}

/** "+KES 50.00" over, "-KES 50.00" short, so the sign never hides in the layout. */
export function signedMoney(amount: number, currency: string): string {
  if (Math.abs(amount) < 0.005) return receiptMoney(0, currency);
  return `${amount > 0 ? '+' : '-'}${receiptMoney(Math.abs(amount), currency)}`;
}

export function encodeShiftReport(
  report: ShiftReportRecord,
  seller: PrintSeller | null | undefined,
  options: { paperWidth?: PaperWidth } = {},
): Uint8Array {
  const C = charsPerLine(options.paperWidth);
  const currency = report.currency || seller?.currency || 'KES';
  const money = (n: number | null | undefined) => receiptMoney(n, currency);
  const out = new Stream();
  header(out, report.kind === 'Z' ? 'Z REPORT - SHIFT CLOSED' : 'X REPORT - SHIFT OPEN', seller, C);
  const row = (label: string, value: string) => out.line(twoColumns(label, value, C));
  if (report.branch) row('Branch', report.branch);
  if (report.cashier) row('Cashier', report.cashier);
  row('Opened', when(report.opened_at));
  if (report.kind === 'Z' && report.closed_at) row('Closed', when(report.closed_at));
  else row('Printed', when(report.printed_at));
  out.line(ruleLine(C)).cmd(BOLD_ON).line('Sales').cmd(BOLD_OFF);
  for (const m of report.sales_by_method) row(`  ${paymentLabel(m.method)}`, money(m.amount));
  row('Number of sales', String(report.sales_count));
  row('Discounts', `-${money(report.discounts)}`);
  out.cmd(BOLD_ON).line('Refunds').cmd(BOLD_OFF);
  if (report.refunds_by_method.length === 0) row('  None', money(0));
  for (const m of report.refunds_by_method) row(`  ${paymentLabel(m.method)}`, `-${money(m.amount)}`);
  out.line(ruleLine(C)).cmd(BOLD_ON).line('Cash drawer').cmd(BOLD_OFF);
  row('Opening float', money(report.opening_float));
  row('Paid in', money(report.paid_in));
  row('Paid out', `-${money(report.paid_out)}`);
  out.cmd(BOLD_ON);
  row('Expected cash', money(report.expected_cash));
  out.cmd(BOLD_OFF);
  if (typeof report.counted_cash === 'number') {
    row('Counted cash', money(report.counted_cash));
    row('Difference', signedMoney(report.difference ?? report.counted_cash - report.expected_cash, currency));
  }
  out.line(ruleLine(C)).cmd(align(1));
  out.line(centre(report.kind === 'Z' ? 'End of shift' : 'Shift still open', C));
  out.line().line().cmd(CUT);
  return out.result();
}

export function encodeCreditNote(
  note: CreditNoteRecord,
  seller: PrintSeller | null | undefined,
  options: { paperWidth?: PaperWidth; openDrawer?: boolean } = {},
): Uint8Array {
  const C = charsPerLine(options.paperWidth);
  const currency = note.currency || seller?.currency || 'KES';
  const money = (n: number | null | undefined) => receiptMoney(n, currency);
  const out = new Stream();
  header(out, 'CREDIT NOTE', seller, C);
  const row = (label: string, value: string) => out.line(twoColumns(label, value, C));
  row('Credit note', note.credit_note_number || 'pending');
  row('Original invoice', note.original_invoice_number || 'pending');
  if (note.order_number) row('Order', note.order_number);
  row('Date', when(note.created_at));
  out.line(ruleLine(C));
  for (const item of note.items) {
    for (const l of wrap(item.title || 'Item', C)) out.line(l);
    if (item.variant_name) for (const l of wrap(item.variant_name, C, '  ')) out.line(l);
    row(`  ${item.quantity} x ${money(item.price)}`, `-${money(item.amount)}`);
  }
  out.line(ruleLine(C));
  out.cmd(BOLD_ON, SIZE_DOUBLE).line(twoColumns('REFUND', money(note.amount), Math.floor(C / 2)));
  out.cmd(SIZE_NORMAL, BOLD_OFF);
  row('Refunded by', paymentLabel(note.method));
  if (note.reference) row('  Ref', note.reference);
  if (note.etims_qr_url) {
    out.line().cmd(align(1), qrCommand(note.etims_qr_url, options.paperWidth === 58 ? 4 : 6), [LF]);
    out.line(centre(note.etims_cu_number ? `eTIMS: ${note.etims_cu_number}` : 'eTIMS: pending', C));
  }
  out.line().cmd(align(1)).line(centre('Goods returned - thank you', C));
  if (options.openDrawer) out.cmd(DRAWER);
  out.cmd(CUT);
  return out.result();
}
