import { describe, expect, it } from 'vitest';
import {
  computeTotals,
  createPayload,
  draftProblem,
  newLine,
  numberText,
  type DraftLine,
  type InvoiceForm,
  type TotalsInput,
} from './draft';
import { createHeldKey } from './service';

const line = (description: string, quantity: string, unitPrice: string): DraftLine => ({
  key: description || 'blank',
  description,
  quantity,
  unitPrice,
});

const base: TotalsInput = {
  lines: [],
  orders: [],
  discount: '',
  vatRate: '',
  taxExempt: false,
  storeCredit: 0,
  applyCredit: false,
};

describe('invoice totals', () => {
  it.each<[string, Partial<TotalsInput>, Partial<ReturnType<typeof computeTotals>>]>([
    [
      'VAT on the items after the discount',
      { lines: [line('Design', '2', '1500')], discount: '500', vatRate: '16' },
      { itemsSubtotal: 3000, discount: 500, vatOnItems: 400, totalDue: 2900 },
    ],
    [
      'a discount above the items is capped at them',
      { lines: [line('Design', '1', '300')], discount: '900' },
      { discount: 300, totalDue: 0 },
    ],
    [
      'a tax-exempt customer pays no VAT whatever was typed',
      { lines: [line('Design', '1', '1000')], vatRate: '16', taxExempt: true },
      { vatRate: 0, vatOnItems: 0, totalDue: 1000 },
    ],
    [
      'the VAT rate is held to 0…100',
      { lines: [line('Design', '1', '100')], vatRate: '250' },
      { vatRate: 100, vatOnItems: 100, totalDue: 200 },
    ],
    [
      'store credit of 500 against 300 applies 300',
      { lines: [line('Design', '1', '300')], storeCredit: 500, applyCredit: true },
      { creditUsable: 300, creditApplied: 300, totalDue: 0 },
    ],
    [
      'store credit is left alone unless ticked',
      { lines: [line('Design', '1', '300')], storeCredit: 500 },
      { creditApplied: 0, totalDue: 300 },
    ],
    [
      'orders add their total; VAT only on the added items',
      { lines: [line('Delivery', '1', '200')], orders: [{ total: 1160, tax: 160 }], vatRate: '16' },
      { ordersTotal: 1160, ordersTax: 160, vatOnItems: 32, totalDue: 1392 },
    ],
    [
      'unreadable text counts as 0',
      { lines: [line('Design', '1..2', 'abc')], discount: 'x', vatRate: '.' },
      { itemsSubtotal: 0, discount: 0, vatRate: 0, totalDue: 0 },
    ],
    [
      'each line is rounded to cents as it is shown',
      { lines: [line('Cloth', '2.5', '0.05'), line('Cloth', '2.5', '0.05')] },
      { itemsSubtotal: 0.26, totalDue: 0.26 },
    ],
  ])('%s', (_name, input, expected) => {
    expect(computeTotals({ ...base, ...input })).toMatchObject(expected);
  });

  it('keeps only digits and points in quantities and rates', () => {
    expect(numberText('1,250.50 KES')).toBe('1250.50');
    expect(numberText('-3')).toBe('3');
  });
});

describe('saving an invoice', () => {
  const check = { name: 'Juma Traders', email: '', sending: false, orderCount: 0 };
  it.each<[string, Partial<Parameters<typeof draftProblem>[0]>, string | null]>([
    ['a name is needed', { name: ' ', lines: [line('Design', '1', '5')] }, "Enter the customer's name."],
    [
      'sending needs an e-mail',
      { sending: true, lines: [line('Design', '1', '5')] },
      "Enter the customer's email to send the invoice.",
    ],
    [
      'a typed e-mail must look like one',
      { email: 'a@b', lines: [line('Design', '1', '5')] },
      'Enter a valid email address.',
    ],
    [
      'a priced line without a description is refused, not dropped',
      { lines: [line('Design', '1', '5'), line('', '2', '300')] },
      'Line 2 has no description. Describe it or remove the line.',
    ],
    [
      'a line with quantity 0 is refused, not billed as 1',
      { lines: [line('Delivery', '0', '300')] },
      'Line 1 (Delivery): the quantity must be above 0.',
    ],
    [
      'neither lines nor orders',
      { lines: [newLine('a')] },
      'Add at least one item or select an unbilled order to invoice.',
    ],
    [
      'ticked orders alone save, the blank start line ignored',
      { lines: [newLine('a')], orderCount: 2 },
      null,
    ],
    ['a described, priced line saves', { lines: [line('Design', '1', '5'), newLine('b')] }, null],
  ])('%s', (_name, input, expected) => {
    expect(draftProblem({ ...check, lines: [], ...input })).toBe(expected);
  });

  const form: InvoiceForm = {
    buyerId: 'c1',
    name: ' Juma Traders ',
    email: ' accounts@juma.demo ',
    phone: '',
    kraPin: ' p052222222r ',
    poNumber: '  ',
    address: '',
    lines: [line(' Design ', '2', '1500'), line('Sample', '1', ''), newLine('blank')],
    orderIds: ['o1', 'o2'],
    mode: 'itemize',
    discount: '100',
    vatRate: '16',
    taxExempt: false,
    terms: 'net_14',
    notes: ' Thanks ',
    termsNotes: '',
    applyCredit: true,
    storeCredit: 0,
    currency: '',
  };

  it('sends every line it shows, trimmed, and the orders with their mode', () => {
    expect(createPayload(form)).toEqual({
      buyer_id: 'c1',
      customer: {
        name: 'Juma Traders',
        email: 'accounts@juma.demo',
        phone: '',
        address: '',
        kra_pin: 'P052222222R',
      },
      items: [
        { description: 'Design', quantity: 2, unit_price: 1500 },
        { description: 'Sample', quantity: 1, unit_price: 0 },
      ],
      linked_order_ids: ['o1', 'o2'],
      consolidation_mode: 'itemize',
      discount: 100,
      tax_rate: 16,
      terms: 'net_14',
      notes: 'Thanks',
      terms_notes: '',
      apply_store_credit: false,
      currency: 'KES',
    });
    const alone = createPayload({ ...form, buyerId: null, orderIds: [], poNumber: 'PO-7', taxExempt: true });
    expect(alone).not.toHaveProperty('buyer_id');
    expect(alone).not.toHaveProperty('linked_order_ids');
    expect(alone).toMatchObject({ po_number: 'PO-7', tax_rate: 0 });
  });
});

describe('the held key of a create or a send', () => {
  it('is kept after a lost answer and renewed once the service answers', () => {
    let n = 0;
    const key = createHeldKey(() => `k${++n}`);
    expect(key.take()).toBe('k1');
    key.settle(new Error('no answer'));
    expect(key.take()).toBe('k1');
    key.settle({ response: { status: 400 } });
    expect(key.take()).toBe('k2');
    key.settle();
    expect(key.take()).toBe('k3');
  });
});
