// The payments screen's figures: the payout settings as read, the collection limit, masked account
// numbers and the fee table. Pure.
import { MONEY_LOCALE } from '../../../../services/money/cents';
import { MPESA_FEE_RATE } from '../../../../services/money/pricing';
import { cardRateOf, type TenderSeller } from '../../../../services/tender/amounts';

export type PayoutMethod = '' | 'mpesa' | 'bank_transfer';
export type MpesaType = 'personal_pochi' | 'till' | 'paybill';

export interface BankDetails {
  bank_name: string;
  bank_code: string;
  account_name: string;
  account_number: string;
  currency: string;
}

/** The payout settings with every default the screens rely on filled in. */
export interface PayoutSettingsView {
  payout_method: PayoutMethod;
  mpesa_phone: string;
  mpesa_type: MpesaType;
  paybill_account_ref: string;
  bank_details: BankDetails | null;
  pass_fees_to_buyer: boolean;
  manual_payments: { cash_on_delivery: boolean; whatsapp: boolean };
  instant_payout_ready: boolean;
  split_payments_ready: boolean;
  starter_limit_cents: number;
  starter_used_cents: number;
  starter_remaining_cents: number | null;
  starter_unlimited: boolean;
  kyc_status: string;
}

type Rec = Record<string, unknown>;
const rec = (v: unknown): Rec => (typeof v === 'object' && v !== null ? (v as Rec) : {});
const str = (v: unknown) => (typeof v === 'string' ? v : '');
const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export const DEFAULT_PAYOUT_SETTINGS: PayoutSettingsView = parsePayoutSettings({});

export function parsePayoutSettings(reply: unknown): PayoutSettingsView {
  const r = rec(reply);
  const method = str(r.payout_method);
  const type = str(r.mpesa_type);
  const bank = r.bank_details ? rec(r.bank_details) : null;
  const manual = rec(r.manual_payments);
  return {
    payout_method: method === 'mpesa' || method === 'bank_transfer' ? method : '',
    mpesa_phone: str(r.mpesa_phone),
    mpesa_type: type === 'till' || type === 'paybill' ? type : 'personal_pochi',
    paybill_account_ref: str(r.paybill_account_ref),
    bank_details: bank
      ? {
          bank_name: str(bank.bank_name),
          bank_code: str(bank.bank_code),
          account_name: str(bank.account_name),
          account_number: str(bank.account_number),
          currency: str(bank.currency) || 'KES',
        }
      : null,
    pass_fees_to_buyer: r.pass_fees_to_buyer !== false,
    manual_payments: {
      cash_on_delivery: manual.cash_on_delivery === true,
      whatsapp: manual.whatsapp === true,
    },
    instant_payout_ready: r.instant_payout_ready === true,
    split_payments_ready: r.split_payments_ready === true,
    starter_limit_cents: num(r.starter_limit_cents),
    starter_used_cents: num(r.starter_used_cents),
    starter_remaining_cents: typeof r.starter_remaining_cents === 'number' ? r.starter_remaining_cents : null,
    starter_unlimited: r.starter_unlimited === true,
    kyc_status: str(r.kyc_status),
  };
}

export const MPESA_TYPE_LABELS: Readonly<Record<MpesaType, string>> = {
  personal_pochi: 'Personal / Pochi La Biashara',
  till: 'Till Number',
  paybill: 'Paybill',
};

/**
 * An account number with all but its last four characters hidden; blanks removed first, and a number
 * under six characters shown whole. `joiner` stands between the dots and the last four.
 */
export function maskAccountNumber(value: string, joiner = ''): string {
  const v = value.replace(/\s/g, '');
  if (v.length < 6) return v;
  return '•'.repeat(v.length - 4) + joiner + v.slice(-4);
}

/** "KES 12,500": cents as whole shillings. */
export function kesWhole(cents: number): string {
  return `KES ${Math.round(cents / 100).toLocaleString(MONEY_LOCALE)}`;
}

export type LimitTone = 'critical' | 'warning' | 'brand';

/** How full a collection limit is, in percent (at most 100), and its colour. */
export function limitProgress(limitCents: number, usedCents: number): { percent: number; tone: LimitTone } {
  const percent = limitCents > 0 ? Math.min(100, (usedCents / limitCents) * 100) : 0;
  return { percent, tone: percent >= 100 ? 'critical' : percent >= 80 ? 'warning' : 'brand' };
}

const LIMITED_STATES = ['', 'unverified', 'submitted', 'in_review', 'needs_more_info', 'rejected'];

/** Whether a shop still collects under the starter limit, by the fields both screens read. */
export function underStarterLimit(unlimited: boolean, limitCents: number, status: string): boolean {
  return !unlimited && limitCents > 0 && LIMITED_STATES.includes(status);
}

export interface LimitCard {
  percent: number;
  tone: LimitTone;
  title: string;
  text: string;
}

export function collectionLimitCard(s: PayoutSettingsView): LimitCard | null {
  if (!underStarterLimit(s.starter_unlimited, s.starter_limit_cents, s.kyc_status)) return null;
  const { percent, tone } = limitProgress(s.starter_limit_cents, s.starter_used_cents);
  if (percent >= 100)
    return {
      percent,
      tone,
      title: 'Payment limit reached',
      text: 'New payments are paused. Verify your identity to keep accepting payments.',
    };
  const remaining = s.starter_remaining_cents ?? Math.max(0, s.starter_limit_cents - s.starter_used_cents);
  const amount = kesWhole(remaining);
  return {
    percent,
    tone,
    title: `${amount} left to collect`,
    text: `You can accept ${amount} more before identity verification is required. Verify now to remove the limit.`,
  };
}

/** The payout method row of the payments screen: a title and its detail lines. */
export function payoutSummary(s: PayoutSettingsView): { title: string; lines: string[] } {
  if (s.payout_method === 'mpesa' && s.mpesa_phone)
    return {
      title: 'M-Pesa',
      lines: [MPESA_TYPE_LABELS[s.mpesa_type], maskAccountNumber(s.mpesa_phone, ' ')],
    };
  const bank = s.bank_details;
  if (s.payout_method === 'bank_transfer' && bank?.account_number)
    return {
      title: bank.bank_name,
      lines: [bank.account_name, `••••${bank.account_number.replace(/\s/g, '').slice(-4)}`],
    };
  return { title: 'Not configured', lines: [] };
}

export const TENDORA_COMMISSION_PCT = 1.5;
export const TENDORA_COMMISSION_LABEL = '1.5%';
const INTERNATIONAL_CARD_RATE = 0.038;
export const PAYOUT_SCHEDULE_BLURB =
  'Sales are settled directly to your bank or M-Pesa account within 24-48 hours.';
export const TRANSFER_FEES_EXPLAINER =
  'Payouts are processed automatically. M-Pesa and Card sales are settled directly to your designated bank ' +
  'or M-Pesa account within 24 to 48 hours. Tendora automatically deducts a 1.5% platform infrastructure fee ' +
  'from each successful sale.';

const percentLabel = (rate: number) =>
  `${(Math.round(rate * 1000) / 10).toLocaleString('en-KE', { maximumFractionDigits: 1 })}%`;

/** The rail fees as the shop is charged them; the local card rate is the one the till charges. */
export function railFeeTable(
  seller: TenderSeller | null | undefined,
): { rail: string; rate: string; note: string }[] {
  const note = 'Settled in 24-48 hours';
  return [
    { rail: 'M-Pesa', rate: percentLabel(MPESA_FEE_RATE), note },
    { rail: 'Local card', rate: percentLabel(cardRateOf(seller)), note },
    { rail: "Int'l card", rate: percentLabel(INTERNATIONAL_CARD_RATE), note },
  ];
}
