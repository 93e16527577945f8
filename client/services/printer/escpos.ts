// ESC/POS receipt encoder: a receipt record and the seller record in, the printer's exact bytes out.
// Pure: no I/O; the clock is read only when a record has no usable sale time.
import { formatAmount, formatSaleTime, formatTestPageTime } from './format';
import type { PrintSeller, ReceiptPayment, ReceiptRecord } from './receipt';

export type PaperWidth = 58 | 80;

export interface EncodeOptions {
  paperWidth?: PaperWidth;
  openDrawer?: boolean;
  fallbackQrUrl?: string;
  merchantCopy?: boolean;
  /** A reprint: "COPY" at the top, and never the drawer. */
  copy?: boolean;
}

export const INIT = [27, 64];
export const BOLD_ON = [27, 69, 1];
export const BOLD_OFF = [27, 69, 0];
export const SIZE_NORMAL = [29, 33, 0];
export const SIZE_DOUBLE = [29, 33, 17];
export const CUT = [29, 86, 66, 3];
export const DRAWER = [27, 112, 0, 25, 255];
export const LF = 10;

export function align(n: 0 | 1): number[] {
  return [27, 97, n];
}

export function charsPerLine(paperWidth: PaperWidth | undefined): number {
  return paperWidth === 58 ? 32 : 48;
}

/** GS ( k sequence that selects model 2, sets the module size and level M, stores the data and prints it. */
export function qrCommand(data: string, size: number): number[] {
  const bytes = Array.from(new TextEncoder().encode(data));
  const len = bytes.length + 3;
  return [
    ...[29, 40, 107, 4, 0, 49, 65, 50, 0],
    ...[29, 40, 107, 3, 0, 49, 67, size],
    ...[29, 40, 107, 3, 0, 49, 69, 49],
    ...[29, 40, 107, len % 256, Math.floor(len / 256), 49, 80, 48],
    ...bytes,
    ...[29, 40, 107, 3, 0, 49, 81, 48],
  ];
}

// Record texts come from products and online buyers; an ESC or GS byte inside one would reach the
// printer as a command (open the drawer, cut the paper), so every printed text loses its controls.
// eslint-disable-next-line no-control-regex
const CONTROL_CHARS = /[\u0000-\u0009\u000b-\u001f\u007f]/g;

export function stripControls(text: string): string {
  return text.replace(CONTROL_CHARS, '');
}

// Layout counts characters (code points), never encoded bytes.
function chars(text: string): string[] {
  return Array.from(text);
}

function take(text: string, n: number): string {
  return chars(text).slice(0, Math.max(0, n)).join('');
}

function len(text: string): number {
  return chars(text).length;
}

export function ruleLine(width: number): string {
  return '-'.repeat(width);
}

export function centre(text: string, width: number): string {
  const n = len(text);
  if (n >= width) return take(text, width);
  return ' '.repeat(Math.floor((width - n) / 2)) + text;
}

export function twoColumns(label: string, value: string, width: number): string {
  const v = take(value, width);
  const room = Math.max(0, width - len(v) - 1);
  const l = len(label) > room ? take(label, room) : label;
  return l + ' '.repeat(Math.max(1, width - len(l) - len(v))) + v;
}

/** Greedy word wrap; `indent` starts the first line and counts toward its width. */
export function wrap(text: string, width: number, indent = ''): string[] {
  const words = text.split(/\s+/).filter((w) => w.length > 0);
  const lines: string[] = [];
  let current: string | null = null;
  for (const word of words) {
    if (current === null) {
      const prefix = lines.length === 0 ? indent : '';
      current = prefix + take(word, width - len(prefix));
    } else if (len(current) + 1 + len(word) <= width) {
      current += ' ' + word;
    } else {
      lines.push(current);
      current = take(word, width);
    }
  }
  if (current !== null) lines.push(current);
  return lines;
}

export function receiptMoney(amount: number | null | undefined, currency: string): string {
  return `${currency} ${formatAmount(amount)}`;
}

function amountOf(value: number | null | undefined): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

function present(value: string | number | null | undefined): value is string | number {
  return value !== undefined && value !== null && String(value) !== '';
}

export function receiptOrderNumber(record: ReceiptRecord): string {
  if (present(record.order_number)) return String(record.order_number);
  if (present(record._id)) return String(record._id).slice(-8).toUpperCase();
  throw new Error('A receipt needs an order number or an id');
}

function saleTime(createdAt: string | null | undefined): Date {
  const parsed = createdAt ? new Date(createdAt) : null;
  // An unreadable sale time must not stop the receipt from printing.
  return parsed && !Number.isNaN(parsed.getTime()) ? parsed : new Date();
}

function customerName(record: ReceiptRecord): string {
  const customer = record.customer;
  if (customer && present(customer.first_name)) {
    return [customer.first_name, customer.last_name].filter((p) => present(p)).join(' ');
  }
  return record.shipping_address?.full_name ?? '';
}

/** Accumulates commands and UTF-8 text; every text passes through `stripControls`. */
export class Stream {
  private readonly bytes: number[] = [];
  private readonly encoder = new TextEncoder();

  cmd(...parts: number[][]): this {
    for (const p of parts) this.bytes.push(...p);
    return this;
  }

  text(value: string): this {
    for (const b of this.encoder.encode(stripControls(value))) this.bytes.push(b);
    return this;
  }

  line(value = ''): this {
    return this.text(value).cmd([LF]);
  }

  result(): Uint8Array {
    return Uint8Array.from(this.bytes);
  }
}

const PAYMENT_LABELS: Record<string, string> = {
  cash: 'Cash',
  mpesa: 'M-Pesa',
  card: 'Card',
  store_credit: 'Store credit',
};

export function paymentLabel(method: string | null | undefined): string {
  return PAYMENT_LABELS[method ?? ''] ?? (method ? method.toUpperCase() : 'Payment');
}

/** What was paid, as label and value pairs: cash tendered and change, M-Pesa with its code. */
export function paidLines(
  payments: readonly ReceiptPayment[] | null | undefined,
  money: (amount: number) => string,
): [string, string][] {
  const lines: [string, string][] = [];
  for (const p of payments ?? []) {
    const amount = amountOf(p.amount);
    if (p.method === 'cash') {
      const tendered = Math.max(amount, amountOf(p.tendered));
      lines.push(['Cash', money(tendered)]);
      if (tendered > amount || amountOf(p.change) > 0) lines.push(['Change', money(amountOf(p.change))]);
      continue;
    }
    lines.push([paymentLabel(p.method), money(amount)]);
    const ref = p.reference?.trim();
    if (ref) lines.push([p.method === 'mpesa' ? '  M-Pesa code' : '  Ref', ref]);
  }
  return lines;
}

export function encodeReceipt(
  record: ReceiptRecord,
  seller: PrintSeller | null | undefined,
  options: EncodeOptions = {},
): Uint8Array {
  const orderNumber = receiptOrderNumber(record);
  const C = charsPerLine(options.paperWidth);
  // Clean texts before measuring them, so stripped controls never skew the layout.
  const clean = (value: string | number | null | undefined): string =>
    present(value) ? stripControls(String(value)) : '';
  const currency = clean(record.currency) || clean(seller?.currency) || 'KES';
  const money = (amount: number | null | undefined): string => receiptMoney(amount, currency);
  const out = new Stream();

  out.cmd(INIT);
  if (options.copy) {
    out.cmd(align(1), BOLD_ON, SIZE_DOUBLE).line('COPY').cmd(SIZE_NORMAL, BOLD_OFF);
  }
  if (options.merchantCopy) {
    out.cmd(align(1), BOLD_ON).line('** MERCHANT COPY **').line('keep for records');
    out.cmd(BOLD_OFF).line(ruleLine(C));
  }

  out.cmd(align(1), SIZE_DOUBLE, BOLD_ON).line(clean(seller?.store_name) || 'Receipt');
  out.cmd(BOLD_OFF, SIZE_NORMAL);
  for (const contact of [seller?.phone, seller?.business_email]) {
    if (present(contact)) out.line(centre(clean(contact), C));
  }
  if (present(seller?.tax_id)) out.line(centre(`KRA PIN: ${clean(seller.tax_id)}`, C));
  out.line().cmd(align(0));

  out
    .cmd(BOLD_ON)
    .line(twoColumns('Order', clean(orderNumber), C))
    .cmd(BOLD_OFF);
  out.line(twoColumns('Date', formatSaleTime(saleTime(record.created_at)), C));
  const name = clean(customerName(record));
  if (name) out.line(twoColumns('Customer', name, C));
  const method = clean(record.payment?.method);
  if (method) out.line(twoColumns('Payment', method.toUpperCase(), C));
  out.line(ruleLine(C));

  for (const item of record.items ?? []) {
    for (const l of wrap(clean(item.title) || 'Item', C)) out.line(l);
    const variant = clean(item.variant_title) || clean(item.variant_name);
    if (variant) for (const l of wrap(variant, C, '  ')) out.line(l);
    const quantity = typeof item.quantity === 'number' && Number.isFinite(item.quantity) ? item.quantity : 1;
    const price = amountOf(item.price);
    out.line(twoColumns(`  ${quantity} x ${money(price)}`, money(quantity * price), C));
  }
  out.line(ruleLine(C));

  const totals: [string, number | null | undefined, string][] = [
    ['Subtotal', record.subtotal, ''],
    ['Discount', record.discount, '-'],
    ['Delivery', record.shipping_cost, ''],
    ['Tax', record.tax, ''],
    ['Fees', record.service_fee, ''],
  ];
  for (const [label, amount, sign] of totals) {
    if (amountOf(amount) !== 0) out.line(twoColumns(label, sign + money(amount), C));
  }
  out.cmd(BOLD_ON, SIZE_DOUBLE).line(twoColumns('TOTAL', money(record.total), Math.floor(C / 2)));
  out.cmd(SIZE_NORMAL, BOLD_OFF);
  const paid = paidLines(record.payments, money);
  if (paid.length > 0) {
    out.line(ruleLine(C));
    for (const [label, value] of paid) out.line(twoColumns(label, clean(value), C));
  }

  const qrUrl = clean(record.etims_qr_url) || clean(options.fallbackQrUrl);
  if (qrUrl) {
    out.line().cmd(align(1), qrCommand(qrUrl, options.paperWidth === 58 ? 4 : 6), [LF]);
    const cu = clean(record.etims_cu_number);
    out.line(centre(cu ? `eTIMS: ${cu}` : 'eTIMS: pending', C));
  }

  out.line().cmd(align(1)).line(centre('Thank you!', C));
  for (const l of wrap(clean(record.notes), C)) out.line(centre(l, C));

  if (options.openDrawer && !options.merchantCopy && !options.copy) out.cmd(DRAWER);
  out.cmd(CUT);
  return out.result();
}

function latin1(text: string): number[] {
  return Array.from(text, (_, i) => text.charCodeAt(i) & 0xff);
}

/** The fixed printer test page; its texts go out one byte per character, not as UTF-8. */
export function encodeTestPage(now: Date = new Date()): Uint8Array {
  return Uint8Array.from([
    ...INIT,
    ...align(1),
    ...SIZE_DOUBLE,
    ...BOLD_ON,
    ...latin1('Tendora POS test\n'),
    ...BOLD_OFF,
    ...SIZE_NORMAL,
    ...latin1(`Printer OK - ${formatTestPageTime(now)}\n\n\n`),
    ...CUT,
  ]);
}

function escapeLine(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

/** Shows an encoded receipt as simple HTML; reads only the commands the encoder writes. */
export function escposToHtml(bytes: ArrayLike<number>): string {
  let alignment: 'left' | 'center' | 'right' = 'left';
  let bold = false;
  let big = false;
  let line = '';
  const html: string[] = [];
  const emit = (): void => {
    if (line === '') {
      html.push('<br>');
    } else {
      const classes = [alignment === 'left' ? '' : alignment, big ? 'big' : ''].filter(Boolean).join(' ');
      html.push(
        `<div class="${classes}" style="${bold ? 'font-weight:bold;' : ''}">${escapeLine(line)}</div>`,
      );
    }
    line = '';
  };

  let i = 0;
  while (i < bytes.length) {
    const b = bytes[i] ?? 0;
    const has = (n: number): boolean => i + n < bytes.length;
    const at = (n: number): number => bytes[i + n] ?? 0;
    if (b === 27 && has(1)) {
      const op = at(1);
      if (op === 64) i += 2;
      else if (op === 97 && has(2)) {
        alignment = at(2) === 1 ? 'center' : at(2) === 2 ? 'right' : 'left';
        i += 3;
      } else if (op === 69 && has(2)) {
        bold = at(2) === 1;
        i += 3;
      } else i += 2;
    } else if (b === 29 && has(2)) {
      const op = at(1);
      if (op === 33) {
        big = at(2) !== 0;
        i += 3;
      } else if (op === 86) i += 4;
      else i += 3;
    } else if (b === LF) {
      emit();
      i += 1;
    } else {
      if (b >= 32 && b <= 126) line += String.fromCharCode(b);
      i += 1;
    }
  }
  emit();
  return html.join('');
}
