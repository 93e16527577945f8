// The shop's books: expenses set-up, categories, money accounts, expenses, review and private receipts.
import { z } from 'zod';
import { api } from './client';

const base = '/sellers/me/accounting';
const seg = encodeURIComponent;
const RECEIPT_UPLOAD_TIMEOUT_MS = 60_000;

export const accountingSetupSchema = z.looseObject({
  enabled: z.boolean(),
  initialized: z.boolean(),
  books_start_date: z.string().nullish(),
  suggested_start_date: z.string().nullish(),
  start_date_locked: z.boolean(),
  can_configure: z.boolean(),
  can_record_expenses: z.boolean(),
  can_review_expenses: z.boolean(),
  can_view_balances: z.boolean(),
});
export type AccountingSetup = z.infer<typeof accountingSetupSchema>;

export type ExpenseStatus = 'posted' | 'pending_approval' | 'rejected';

export const expenseSchema = z.looseObject({
  _id: z.string().min(1),
  client_uuid: z.string().nullish(),
  date: z.string(),
  amount_cents: z.number().int(),
  paid_from: z.string(),
  category_key: z.string().nullish(),
  category_name: z.string().nullish(),
  payee: z.string().nullish(),
  payee_tax_id: z.string().nullish(),
  payment_reference: z.string().nullish(),
  note: z.string().nullish(),
  receipt_ids: z.array(z.string()).nullish(),
  status: z.string(),
  rejection_reason: z.string().nullish(),
  created_by: z.string().nullish(),
  created_at: z.string().nullish(),
  journal_entry_id: z.string().nullish(),
});
export type Expense = z.infer<typeof expenseSchema>;

export const categorySchema = z.looseObject({ key: z.string(), name: z.string() });
export type ExpenseCategory = z.infer<typeof categorySchema>;

export const moneyAccountSchema = z.looseObject({
  key: z.string().min(1),
  name: z.string(),
  kind: z.string(),
  institution: z.string().nullish(),
  account_reference: z.string().nullish(),
  balance_cents: z.number().int().nullable(),
});
export type MoneyAccount = z.infer<typeof moneyAccountSchema>;

const expensePageSchema = z.looseObject({
  expenses: z.array(expenseSchema),
  page: z.number(),
  pages: z.number(),
  total: z.number(),
});
export type ExpensePage = z.infer<typeof expensePageSchema>;

export interface ExpensePayload {
  client_uuid: string;
  date: string;
  amount_cents: number;
  paid_from: string;
  category_key: string;
  payee: string;
  payee_tax_id: string;
  note: string;
  payment_reference: string;
  receipt_ids: string[];
}

export interface AccountPayload {
  client_uuid: string;
  name: string;
  kind: 'bank' | 'mpesa';
  institution: string;
  account_reference: string;
}

/** A reply that may or may not carry the saved record: the caller decides whether it was confirmed. */
const savedExpenseSchema = z.looseObject({ expense: z.looseObject({ _id: z.string().nullish() }).nullish() });
const savedAccountSchema = z.looseObject({ account: z.looseObject({ key: z.string().nullish() }).nullish() });
const savedReceiptSchema = z.looseObject({
  receipt: z.looseObject({ _id: z.string().nullish(), filename: z.string().nullish() }).nullish(),
});

export const accountingAPI = {
  setup: async () => accountingSetupSchema.parse((await api.get(`${base}/setup`)).data),
  initialize: async (booksStartDate: string) =>
    accountingSetupSchema.parse((await api.post(`${base}/setup`, { books_start_date: booksStartDate })).data),
  updateStartDate: async (booksStartDate: string) =>
    (await api.patch(`${base}/settings`, { books_start_date: booksStartDate })).data,
  categories: async () =>
    z.object({ categories: z.array(categorySchema) }).parse((await api.get(`${base}/categories`)).data)
      .categories,
  accounts: async () =>
    z.object({ accounts: z.array(moneyAccountSchema) }).parse((await api.get(`${base}/money-accounts`)).data)
      .accounts,
  createAccount: async (body: AccountPayload) =>
    savedAccountSchema.parse((await api.post(`${base}/money-accounts`, body)).data),
  expenses: async (query: { status?: string; page?: number; limit?: number }) =>
    expensePageSchema.parse((await api.get(`${base}/expenses`, { params: query })).data),
  expense: async (id: string) =>
    z.object({ expense: expenseSchema }).parse((await api.get(`${base}/expenses/${seg(id)}`)).data).expense,
  createExpense: async (body: ExpensePayload) =>
    savedExpenseSchema.parse((await api.post(`${base}/expenses`, body)).data),
  approve: async (id: string) =>
    z.object({ expense: expenseSchema }).parse((await api.post(`${base}/expenses/${seg(id)}/approve`)).data)
      .expense,
  reject: async (id: string, reason: string) =>
    z
      .object({ expense: expenseSchema })
      .parse((await api.post(`${base}/expenses/${seg(id)}/reject`, { reason })).data).expense,
  uploadReceipt: async (file: Blob, filename: string) => {
    const form = new FormData();
    form.append('file', file, filename);
    return savedReceiptSchema.parse(
      (await api.post(`${base}/receipts`, form, { timeout: RECEIPT_UPLOAD_TIMEOUT_MS })).data,
    );
  },
  receiptURL: async (id: string) =>
    z.looseObject({ url: z.string().nullish() }).parse((await api.get(`${base}/receipts/${seg(id)}`)).data)
      .url,
} satisfies Record<string, (...args: never[]) => Promise<unknown>>;
