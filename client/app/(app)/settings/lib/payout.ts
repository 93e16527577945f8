// The payout method form: its fields, the checks in the order the owner meets them, the body it
// sends, and the banks it offers. Pure.
import {
  maskAccountNumber,
  MPESA_TYPE_LABELS,
  type MpesaType,
  type PayoutMethod,
  type PayoutSettingsView,
} from './payments';

export const MPESA_TYPES: readonly { value: MpesaType; label: string; description: string }[] = [
  {
    value: 'personal_pochi',
    label: MPESA_TYPE_LABELS.personal_pochi,
    description: 'Send payouts to a personal M-Pesa or Pochi La Biashara account',
  },
  {
    value: 'till',
    label: MPESA_TYPE_LABELS.till,
    description: 'Send payouts to an M-Pesa Buy Goods till number',
  },
  {
    value: 'paybill',
    label: MPESA_TYPE_LABELS.paybill,
    description: 'Send payouts to an M-Pesa Paybill number with account reference',
  },
];

export const NUMBER_LABELS: Readonly<Record<MpesaType, string>> = {
  personal_pochi: 'Phone number',
  till: 'Till number',
  paybill: 'Paybill number',
};

export interface PayoutBank {
  name: string;
  code: string;
}

// Used when the service's list cannot be loaded; the codes are the Central Bank of Kenya's.
export const BUILT_IN_BANKS: readonly PayoutBank[] = [
  { name: 'KCB Bank', code: '01' },
  { name: 'Equity Bank', code: '68' },
  { name: 'Co-operative Bank', code: '11' },
  { name: 'NCBA Bank', code: '07' },
  { name: 'Absa Bank Kenya', code: '03' },
  { name: 'Standard Chartered', code: '02' },
  { name: 'I&M Bank', code: '57' },
  { name: 'Diamond Trust Bank', code: '63' },
  { name: 'Family Bank', code: '70' },
  { name: 'Stanbic Bank', code: '31' },
  { name: 'Bank of Africa', code: '19' },
  { name: 'Sidian Bank', code: '66' },
  { name: 'HFC (Housing Finance)', code: '61' },
  { name: 'Prime Bank', code: '10' },
  { name: 'National Bank of Kenya', code: '12' },
  { name: 'Bank of Baroda', code: '06' },
  { name: 'Ecobank', code: '43' },
  { name: 'Gulf African Bank', code: '72' },
  { name: 'Mayfair CIB Bank', code: '65' },
];

/** The banks of the service's answer, without mobile-money wallets; the built-in list when none. */
export function banksFromReply(reply: unknown): PayoutBank[] {
  const list = typeof reply === 'object' && reply !== null ? (reply as { banks?: unknown }).banks : null;
  const banks: PayoutBank[] = [];
  if (Array.isArray(list))
    for (const b of list as unknown[]) {
      const r = typeof b === 'object' && b !== null ? (b as Record<string, unknown>) : {};
      const type = typeof r.type === 'string' ? r.type : '';
      if (typeof r.name === 'string' && typeof r.code === 'string' && !type.startsWith('mobile_money'))
        banks.push({ name: r.name, code: r.code });
    }
  return banks.length ? banks : [...BUILT_IN_BANKS];
}

export function searchBanks(banks: readonly PayoutBank[], text: string): PayoutBank[] {
  const q = text.trim().toLowerCase();
  return q ? banks.filter((b) => b.name.toLowerCase().includes(q)) : [...banks];
}

export interface PayoutForm {
  method: PayoutMethod;
  mpesaType: MpesaType;
  number: string;
  reference: string;
  bankName: string;
  bankCode: string;
  accountName: string;
  accountNumber: string;
}

export function formFromSettings(s: PayoutSettingsView): PayoutForm {
  return {
    method: s.payout_method,
    mpesaType: s.mpesa_type,
    number: s.mpesa_phone,
    reference: s.paybill_account_ref,
    bankName: s.bank_details?.bank_name ?? '',
    bankCode: s.bank_details?.bank_code ?? '',
    accountName: s.bank_details?.account_name ?? '',
    accountNumber: s.bank_details?.account_number ?? '',
  };
}

/** Blanks and dashes dropped; "+254…" and a local "07…" number both become "254…". */
export function normaliseMpesaPhone(phone: string): string {
  const p = phone.replace(/[\s-]/g, '');
  if (p.startsWith('+254')) return p.slice(1);
  if (p.startsWith('0') && p.length >= 10) return `254${p.slice(1)}`;
  return p;
}

const digits = (text: string, low: number, high: number) => new RegExp(`^\\d{${low},${high}}$`).test(text);

export function payoutFormError(f: PayoutForm): string | null {
  if (!f.method) return 'Select a payout method to continue.';
  if (f.method === 'mpesa') {
    const number = f.number.trim();
    if (!number)
      return f.mpesaType === 'till'
        ? 'Till number is required.'
        : f.mpesaType === 'paybill'
          ? 'Paybill number is required.'
          : 'Phone number is required.';
    if (f.mpesaType === 'till' && !digits(number, 5, 8)) return 'Enter a valid till number (5–8 digits).';
    if (f.mpesaType === 'paybill' && !digits(number, 5, 7))
      return 'Enter a valid paybill number (5–7 digits).';
    if (f.mpesaType === 'personal_pochi' && !/^254[17]\d{8}$/.test(normaliseMpesaPhone(number)))
      return 'Enter a valid Kenyan phone number (e.g. 0712 345 678).';
    if (f.mpesaType === 'paybill' && !f.reference.trim()) return 'Account reference is required for Paybill.';
    return null;
  }
  if (!f.bankCode) return 'Select a bank.';
  if (f.accountName.trim().length < 3) return 'Enter the full account holder name.';
  if (!digits(f.accountNumber.replace(/\s/g, ''), 6, 16))
    return 'Enter a valid account number (6–16 digits).';
  return null;
}

/** What the save sends, apart from the password the caller adds. */
export function payoutBody(f: PayoutForm): Record<string, unknown> {
  if (f.method === 'mpesa')
    return {
      payout_method: 'mpesa',
      mpesa_phone: f.mpesaType === 'personal_pochi' ? normaliseMpesaPhone(f.number) : f.number.trim(),
      mpesa_type: f.mpesaType,
      paybill_account_ref: f.mpesaType === 'paybill' ? f.reference.trim() : '',
    };
  return {
    payout_method: 'bank_transfer',
    bank_details: {
      bank_name: f.bankName,
      bank_code: f.bankCode,
      account_name: f.accountName.trim(),
      account_number: f.accountNumber.replace(/\s/g, ''),
      currency: 'KES',
    },
  };
}

/** The stored account's card lines, or null when none is stored. */
export function activeAccountLines(s: PayoutSettingsView): string[] | null {
  if (s.payout_method === 'mpesa' && s.mpesa_phone) {
    const lines = [`${MPESA_TYPE_LABELS[s.mpesa_type]}  ·  ${maskAccountNumber(s.mpesa_phone)}`];
    if (s.mpesa_type === 'paybill') lines.push(`Acc ref: ${s.paybill_account_ref}`);
    return lines;
  }
  const bank = s.bank_details;
  if (s.payout_method === 'bank_transfer' && bank?.account_number)
    return [
      bank.bank_name,
      `${bank.account_name}  ·  ••••${bank.account_number.replace(/\s/g, '').slice(-4)}`,
    ];
  return null;
}

/** The notice after a save, by the service's answer; null when there is nothing to say. */
export function savedNotice(reply: Record<string, unknown>): { title: string; text: string } | null {
  if (typeof reply.warning === 'string' && reply.warning)
    return {
      title: 'Payout details saved',
      text: `Your settings were saved, but we couldn't connect them to Paystack:\n\n${reply.warning}`,
    };
  if (reply.instant_payout_ready !== true) return null;
  return {
    title: 'Payout method saved',
    text:
      reply.split_payments_ready === true
        ? "You're all set - customer payments now settle straight to your M-Pesa or bank via Paystack."
        : 'Your payout details have been verified and connected to Paystack. Payouts will be sent automatically.',
  };
}
