// How invoices read on screen: money, dates, the status badge, event labels and payment terms.

export function fmtMoney(amount: number | null | undefined, currency?: string | null): string {
  const value = typeof amount === 'number' && Number.isFinite(amount) ? amount : 0;
  return `${currency || 'KES'} ${value.toLocaleString('en-KE', { minimumFractionDigits: 0, maximumFractionDigits: 2 })}`;
}

/** A line's figure (rate, amount) without the currency. */
export function fmtNumber(value: number): string {
  return value.toLocaleString('en-KE', { minimumFractionDigits: 0, maximumFractionDigits: 2 });
}

function validDate(value: string | Date | null | undefined): Date | null {
  if (!value) return null;
  const d = value instanceof Date ? value : new Date(value);
  return Number.isNaN(d.getTime()) ? null : d;
}

export function fmtDate(value: string | Date | null | undefined): string {
  const d = validDate(value);
  return d ? d.toLocaleDateString('en-KE', { day: 'numeric', month: 'short', year: 'numeric' }) : '—';
}

/** An event's time: day, short month, two-digit hour and minute. */
export function fmtEventTime(value: string | null | undefined): string {
  const d = validDate(value);
  return d
    ? d.toLocaleString('en-KE', { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' })
    : '—';
}

export type InvoiceStatus = 'draft' | 'sent' | 'viewed' | 'overdue' | 'paid' | 'void';

export interface StatusMeta {
  label: string;
  color: string;
  background: string;
}

// Text and background pairs hold at least 4.5:1, so the badge reads at its small size.
export const STATUS_META: Record<InvoiceStatus, StatusMeta> = {
  draft: { label: 'Draft', color: '#616161', background: '#F5F5F5' },
  sent: { label: 'Sent', color: '#1565C0', background: '#E3F2FD' },
  viewed: { label: 'Viewed', color: '#7B1FA2', background: '#F3E5F5' },
  overdue: { label: 'Overdue', color: '#B42309', background: '#FDECEA' },
  paid: { label: 'Paid', color: '#2E7D32', background: '#E8F5E9' },
  void: { label: 'Void', color: '#616161', background: '#EEEEEE' },
};

export function statusMeta(status: string | null | undefined): StatusMeta {
  return STATUS_META[(status ?? '') as InvoiceStatus] ?? STATUS_META.draft;
}

export const EVENT_LABELS: Record<string, string> = {
  created: 'Invoice created',
  edited: 'Draft edited',
  sent: 'Sent to customer',
  resent: 'Re-sent to customer',
  viewed: 'Viewed by customer',
  reminder_sent: 'Reminder sent',
  paid: 'Paid online',
  marked_paid: 'Marked as paid',
  voided: 'Voided',
};

export function eventLabel(action: string): string {
  return EVENT_LABELS[action] ?? action;
}

export type PaymentTerms = 'due_on_receipt' | 'net_7' | 'net_14' | 'net_30';

export const PAYMENT_TERMS: readonly { key: PaymentTerms; label: string; days: number }[] = [
  { key: 'due_on_receipt', label: 'Due on receipt', days: 0 },
  { key: 'net_7', label: 'Net 7', days: 7 },
  { key: 'net_14', label: 'Net 14', days: 14 },
  { key: 'net_30', label: 'Net 30', days: 30 },
];

export function dueDateFor(terms: PaymentTerms, today: Date): Date {
  const days = PAYMENT_TERMS.find((t) => t.key === terms)?.days ?? 0;
  return new Date(today.getTime() + days * 86_400_000);
}

export type InvoiceTab = 'all' | 'draft' | 'outstanding' | 'overdue' | 'paid' | 'void';

export const INVOICE_TABS: readonly { key: InvoiceTab; label: string }[] = [
  { key: 'all', label: 'All' },
  { key: 'draft', label: 'Draft' },
  { key: 'outstanding', label: 'Outstanding' },
  { key: 'overdue', label: 'Overdue' },
  { key: 'paid', label: 'Paid' },
  { key: 'void', label: 'Void' },
];

export function tabOf(param: string | null | undefined): InvoiceTab {
  return INVOICE_TABS.some((t) => t.key === param) ? (param as InvoiceTab) : 'all';
}

/** "{n} invoice{s} awaiting payment". */
export function invoiceCount(n: number, tail: string): string {
  return `${n} invoice${n === 1 ? '' : 's'} ${tail}`;
}
