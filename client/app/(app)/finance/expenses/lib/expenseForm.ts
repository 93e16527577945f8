// The record-expense form as plain data: its empty state, when it counts as changed, and the payload
// it sends (or the reason it cannot be sent).
import type { ExpensePayload } from '../../../../../services/api/accounting';
import {
  FinanceInputError,
  normalizePayeeTaxId,
  parseExpenseAmount,
  validateExpenseDate,
} from '../../../../../services/finance';
import type { AttachedReceipt } from '../../../../../components/finance';

export const MAX_EXPENSE_CENTS = 1_000_000_000_000;

export interface ExpenseForm {
  amount: string;
  date: string;
  paidFrom: string;
  reference: string;
  payee: string;
  taxId: string;
  category: string;
  note: string;
  receipts: AttachedReceipt[];
}

export function emptyExpenseForm(today: string): ExpenseForm {
  return {
    amount: '',
    date: today,
    paidFrom: 'cash',
    reference: '',
    payee: '',
    taxId: '',
    category: '',
    note: '',
    receipts: [],
  };
}

export function isExpenseFormDirty(form: ExpenseForm, initialDate: string): boolean {
  return (
    [form.amount, form.reference, form.payee, form.taxId, form.category, form.note].some((t) => t !== '') ||
    form.receipts.length > 0 ||
    form.date !== initialDate ||
    form.paidFrom !== 'cash'
  );
}

export interface PayloadContext {
  clientUuid: string;
  booksStart?: string | null;
  categoryKeys: readonly string[];
  accountKeys: readonly string[];
  now?: number;
}

export function buildExpensePayload(form: ExpenseForm, ctx: PayloadContext): ExpensePayload {
  const payload: ExpensePayload = {
    client_uuid: ctx.clientUuid,
    date: validateExpenseDate(form.date, ctx.booksStart, ctx.now),
    amount_cents: parseExpenseAmount(form.amount),
    paid_from: form.paidFrom,
    category_key: form.category,
    payee: form.payee.trim(),
    payee_tax_id: normalizePayeeTaxId(form.taxId),
    note: form.note.trim(),
    payment_reference: form.reference.trim(),
    receipt_ids: form.receipts.map((r) => r._id),
  };
  if (payload.amount_cents > MAX_EXPENSE_CENTS)
    throw new FinanceInputError('The maximum expense amount is KES 10,000,000,000.');
  if (!ctx.categoryKeys.includes(payload.category_key))
    throw new FinanceInputError('Choose an expense category.');
  if (!ctx.accountKeys.includes(payload.paid_from))
    throw new FinanceInputError('Choose an available payment account.');
  if (payload.payee.length > 200 || payload.note.length > 1000 || payload.payment_reference.length > 100)
    throw new FinanceInputError('Payee must be at most 200 characters, reference 100, and notes 1,000.');
  return payload;
}
