import { describe, expect, it } from 'vitest';
import type { SaleDiscount } from '../money';
import type { CartLine } from '../till/cart';
import { changeDue, discountFields, methodAmounts, tenderAmounts, type TenderSeller } from './amounts';
import {
  cashReceived,
  exactCashText,
  groupKioskPhone,
  pinValid,
  pressCashKey,
  pressPhoneKey,
  quickCashAmounts,
  quickCashLabel,
  typedPin,
  type CashKey,
} from './entry';

const line = (price: number, quantity = 1): CartLine => ({
  key: `p${price}`,
  product_id: `p${price}`,
  title: `Item ${price}`,
  price,
  quantity,
});
const none: SaleDiscount = { mode: 'amount', value: 0 };

describe('tenderAmounts', () => {
  it.each<[string, CartLine[], SaleDiscount, TenderSeller | null, Partial<ReturnType<typeof tenderAmounts>>]>(
    [
      [
        'fees passed on by default; card at the default rate',
        [line(1000)],
        none,
        { split_payments: true },
        { sale: 1000, mpesaFee: 15, mpesa: 1015, cardFee: 29, card: 1029, cardRate: 0.029 },
      ],
      [
        'fees kept by the shop',
        [line(1000)],
        none,
        { split_payments: true, pass_fees_to_buyer: false },
        { sale: 1000, mpesa: 1000, card: 1000 },
      ],
      ['no card fee without payouts', [line(1000)], none, {}, { card: 1000, cardFee: 0, mpesa: 1015 }],
      [
        "the seller's own card rate",
        [line(1000)],
        none,
        { split_payments: true, transaction_fee_rates: { card: 0.035 } },
        { cardFee: 35, card: 1035 },
      ],
      [
        'a percentage off, fees on the net',
        [line(999.99)],
        { mode: 'percent', value: 12.5 },
        null,
        { gross: 999.99, discount: 125, sale: 874.99, mpesaFee: 13, mpesa: 887.99 },
      ],
      [
        'a full discount charges nothing',
        [line(200, 2)],
        { mode: 'amount', value: 900 },
        { split_payments: true },
        { sale: 0, mpesa: 0, card: 0 },
      ],
    ],
  )('%s', (_name, lines, discount, seller, expected) => {
    expect(tenderAmounts(lines, discount, seller)).toMatchObject(expected);
  });

  it('shows an offline M-Pesa button without the fee it will not record', () => {
    const a = tenderAmounts([line(1000)], none, null);
    expect(methodAmounts(a, true).mpesa).toBe(1015);
    expect(methodAmounts(a, false).mpesa).toBe(1000);
  });

  it('gives no change while short', () => {
    expect(changeDue(100, 250)).toBe(0);
    expect(changeDue(1000, 575.5)).toBe(424.5);
  });
});

describe('discountFields', () => {
  it.each<[SaleDiscount, ReturnType<typeof discountFields>]>([
    [
      { mode: 'voucher', value: 0, code: 'KARIBU10', amount: 50 },
      { discount_type: 'voucher', discount_value: 0, coupon_code: 'KARIBU10' },
    ],
    [
      { mode: 'percent', value: 150 },
      { discount_type: 'percentage', discount_value: 100 },
    ],
    [
      { mode: 'amount', value: -5 },
      { discount_type: 'amount', discount_value: 0 },
    ],
    [
      { mode: 'voucher', value: 0 },
      { discount_type: 'amount', discount_value: 0 },
    ],
  ])('%o', (discount, fields) => {
    expect(discountFields(discount)).toEqual(fields);
  });
});

describe('cash entry', () => {
  it.each<[number, number[]]>([
    [250, [300, 500, 1000]],
    [575, [600, 1000, 2000]],
    [1000, [2000]],
    [123.5, [150, 200, 500]],
    [0, []],
  ])('quick chips for %d', (sale, chips) => {
    expect(quickCashAmounts(sale)).toEqual(chips);
  });

  it.each<[string, CashKey[], string]>([
    ['after "Exact" a key starts over', ['2'], '2'],
    ['leading zeros go', ['0', '0', '5'], '5'],
    ['"00" after a digit', ['5', '00'], '500'],
    ['more than seven characters are refused', ['9', '9', '9', '9', '9', '9', '9', '9'], '9999999'],
    ['backspace', ['4', '2', 'back'], '4'],
    ['holding backspace clears', ['4', '2', 'clear'], ''],
  ])('%s', (_name, keys, expected) => {
    const start = _name.startsWith('after') ? exactCashText(123.5) : '';
    expect(keys.reduce(pressCashKey, start)).toBe(expected);
  });

  it('reads the typed amount and the "Exact" text', () => {
    expect(exactCashText(123.5)).toBe('123.50');
    expect(exactCashText(575)).toBe('575');
    expect(cashReceived('')).toBe(0);
    expect(cashReceived('123.50')).toBe(123.5);
    expect(quickCashLabel(1000)).toBe('1,000');
  });
});

describe('phone and PIN entry', () => {
  it('groups the kiosk phone and stops at ten digits', () => {
    const digits = '07123456789'.split('').reduce(pressPhoneKey, '');
    expect(digits).toBe('0712345678');
    expect(groupKioskPhone(digits)).toBe('0712 345 678');
    expect(groupKioskPhone('07123')).toBe('0712 3');
    expect(groupKioskPhone('0712')).toBe('0712');
    expect(pressPhoneKey('07', 'x')).toBe('07');
  });

  it.each([
    ['P051234567X', true],
    ['A123456789Z', true],
    ['P05123456X', false],
    ['B051234567X', false],
    ['', false],
  ])('KRA PIN %s valid: %s', (pin, valid) => {
    expect(pinValid(pin)).toBe(valid);
  });

  it('upper-cases the PIN as typed and caps it at 11', () => {
    expect(typedPin('p051234567xyz')).toBe('P051234567X');
  });
});
