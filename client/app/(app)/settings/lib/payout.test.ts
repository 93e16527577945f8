import { describe, expect, it } from 'vitest';
import { parsePayoutSettings } from './payments';
import {
  activeAccountLines,
  banksFromReply,
  formFromSettings,
  normaliseMpesaPhone,
  payoutBody,
  payoutFormError,
  savedNotice,
  type PayoutForm,
} from './payout';

const empty: PayoutForm = formFromSettings(parsePayoutSettings({}));
const mpesa = (over: Partial<PayoutForm>): PayoutForm => ({ ...empty, method: 'mpesa', ...over });
const bank = (over: Partial<PayoutForm>): PayoutForm => ({
  ...empty,
  method: 'bank_transfer',
  bankCode: '68',
  bankName: 'Equity Bank',
  accountName: 'Asha Traders',
  accountNumber: '0123 4567 89',
  ...over,
});

describe('phone normalisation', () => {
  it.each([
    ['0712 345 678', '254712345678'],
    ['+254712345678', '254712345678'],
    ['0712-345-678', '254712345678'],
    ['254112345678', '254112345678'],
    ['071234567', '071234567'],
  ])('%s becomes %s', (typed, stored) => {
    expect(normaliseMpesaPhone(typed)).toBe(stored);
  });
});

describe('payout checks, in the order the owner meets them', () => {
  it.each<[string, PayoutForm, string | null]>([
    ['no method', empty, 'Select a payout method to continue.'],
    ['no till number', mpesa({ mpesaType: 'till' }), 'Till number is required.'],
    ['no paybill number', mpesa({ mpesaType: 'paybill' }), 'Paybill number is required.'],
    ['no phone', mpesa({}), 'Phone number is required.'],
    ['4-digit till', mpesa({ mpesaType: 'till', number: '1234' }), 'Enter a valid till number (5–8 digits).'],
    ['8-digit till', mpesa({ mpesaType: 'till', number: '12345678' }), null],
    [
      '8-digit paybill',
      mpesa({ mpesaType: 'paybill', number: '12345678' }),
      'Enter a valid paybill number (5–7 digits).',
    ],
    [
      'paybill without reference',
      mpesa({ mpesaType: 'paybill', number: '400200', reference: ' ' }),
      'Account reference is required for Paybill.',
    ],
    [
      'phone after 254 not 1 or 7',
      mpesa({ number: '0812 345 678' }),
      'Enter a valid Kenyan phone number (e.g. 0712 345 678).',
    ],
    ['local phone', mpesa({ number: '0712 345 678' }), null],
    ['no bank', bank({ bankCode: '' }), 'Select a bank.'],
    ['short holder', bank({ accountName: ' Al ' }), 'Enter the full account holder name.'],
    ['short account', bank({ accountNumber: '12 34' }), 'Enter a valid account number (6–16 digits).'],
    ['bank', bank({}), null],
  ])('%s', (_name, form, error) => {
    expect(payoutFormError(form)).toBe(error);
  });
});

describe('the body of a save', () => {
  it('sends a personal number with 254 and without blanks, a till trimmed', () => {
    expect(payoutBody(mpesa({ number: '0712 345 678', reference: 'left over' }))).toEqual({
      payout_method: 'mpesa',
      mpesa_phone: '254712345678',
      mpesa_type: 'personal_pochi',
      paybill_account_ref: '',
    });
    expect(payoutBody(mpesa({ mpesaType: 'till', number: ' 123456 ' })).mpesa_phone).toBe('123456');
  });

  it('sends bank details trimmed, the number without blanks, in shillings', () => {
    expect(payoutBody(bank({ accountName: ' Asha Traders ' }))).toEqual({
      payout_method: 'bank_transfer',
      bank_details: {
        bank_name: 'Equity Bank',
        bank_code: '68',
        account_name: 'Asha Traders',
        account_number: '0123456789',
        currency: 'KES',
      },
    });
  });
});

describe('the stored account', () => {
  it.each([
    [
      { payout_method: 'mpesa', mpesa_phone: '254712345678' },
      ['Personal / Pochi La Biashara  ·  ••••••••5678'],
    ],
    [{ payout_method: 'mpesa', mpesa_phone: '12345', mpesa_type: 'till' }, ['Till Number  ·  12345']],
    [
      { payout_method: 'mpesa', mpesa_phone: '400200', mpesa_type: 'paybill', paybill_account_ref: 'DUKA' },
      ['Paybill  ·  ••0200', 'Acc ref: DUKA'],
    ],
    [
      {
        payout_method: 'bank_transfer',
        bank_details: { bank_name: 'KCB Bank', account_name: 'Asha', account_number: '0012345678' },
      },
      ['KCB Bank', 'Asha  ·  ••••5678'],
    ],
    [{ payout_method: '' }, null],
  ])('%j', (settings, lines) => {
    expect(activeAccountLines(parsePayoutSettings(settings))).toEqual(lines);
  });
});

describe('banks and notices', () => {
  it('leaves mobile-money wallets out and falls back to the built-in list', () => {
    const banks = banksFromReply({
      banks: [
        { name: 'Equity Bank', code: '68', type: 'bank' },
        { name: 'M-Pesa', code: 'MPESA', type: 'mobile_money' },
        { name: 'Wallet', code: 'W', type: 'mobile_money_business' },
      ],
    });
    expect(banks).toEqual([{ name: 'Equity Bank', code: '68' }]);
    expect(banksFromReply({ banks: [] })).toHaveLength(19);
    expect(banksFromReply(null).find((b) => b.name === 'KCB Bank')?.code).toBe('01');
  });

  it('tells of a warning before anything else, and of instant payouts only when ready', () => {
    expect(savedNotice({ warning: 'Bank rejected', instant_payout_ready: true })?.text).toBe(
      "Your settings were saved, but we couldn't connect them to Paystack:\n\nBank rejected",
    );
    expect(savedNotice({ instant_payout_ready: true, split_payments_ready: true })?.title).toBe(
      'Payout method saved',
    );
    expect(savedNotice({ instant_payout_ready: false })).toBeNull();
  });
});
