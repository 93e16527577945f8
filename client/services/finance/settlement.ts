// The shop's settlement figures and transactions as the finance screens read them.
import { z } from 'zod';
import { formatKES } from '../money';

export const financeSummarySchema = z.looseObject({
  currency: z.string().nullish(),
  today_mpesa_cents: z.number().nullish(),
  today_card_cents: z.number().nullish(),
  pending_settlement_cents: z.number().nullish(),
  payout_method_configured: z.boolean().nullish(),
});
export type FinanceSummary = z.infer<typeof financeSummarySchema>;

export const transactionSchema = z.looseObject({
  _id: z.string(),
  type: z.string(),
  description: z.string().nullish(),
  amount_cents: z.number(),
  currency: z.string().nullish(),
  created_at: z.string().nullish(),
  order_id: z.string().nullish(),
});
export type Transaction = z.infer<typeof transactionSchema>;

export const transactionPageSchema = z.looseObject({
  transactions: z.array(transactionSchema),
  pages: z.number().nullish(),
});

export type TransactionKind = 'in' | 'out' | 'charge' | 'payout' | 'other';

export function transactionKind(type: string): TransactionKind {
  if (type === 'sale') return 'in';
  if (type === 'refund') return 'out';
  if (type === 'commission' || type === 'fee') return 'charge';
  if (type === 'payout') return 'payout';
  return 'other';
}

/** "−KES 120.00" or "+KES 3,600.00": a true minus sign, the absolute value in the row's currency. */
export function signedAmount(cents: number, currency?: string | null): string {
  const text = formatKES(Math.abs(cents), { currency: currency || 'KES', minimumFractionDigits: 2 });
  return `${cents < 0 ? '\u2212' : '+'}${text}`;
}

export function transactionDate(iso: string | null | undefined): string {
  const ms = iso ? Date.parse(iso) : NaN;
  if (!Number.isFinite(ms)) return '';
  return new Date(ms).toLocaleDateString('en-KE', {
    month: 'short',
    day: 'numeric',
    year: 'numeric',
    timeZone: 'Africa/Nairobi',
  });
}
