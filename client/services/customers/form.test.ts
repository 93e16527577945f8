import { describe, expect, it } from 'vitest';
import type { Order } from '../records/order';
import {
  addTag,
  consentChanges,
  contactChanges,
  EMPTY_NEW_CUSTOMER,
  newCustomerRecord,
  splitOrders,
  splitTags,
} from './form';

describe('newCustomerRecord', () => {
  it('refuses a missing e-mail and a malformed PIN', () => {
    expect(newCustomerRecord({ ...EMPTY_NEW_CUSTOMER, email: '  ' })).toEqual({
      ok: false,
      field: 'email',
      error: 'Email is required',
    });
    expect(newCustomerRecord({ ...EMPTY_NEW_CUSTOMER, email: 'a@b.ke', kra_pin: 'P12' })).toMatchObject({
      ok: false,
      field: 'kra_pin',
    });
  });

  it('builds the record the service expects', () => {
    const result = newCustomerRecord({
      ...EMPTY_NEW_CUSTOMER,
      first_name: ' Amina ',
      email: ' Amina@Shop.KE ',
      phone: ' +254 700 111222 ',
      marketing_email: true,
      collect_tax: false,
      kra_pin: 'p051234567x',
      tags: 'vip, , wholesale,vip',
      city: 'Nairobi',
    });
    expect(result).toEqual({
      ok: true,
      record: {
        first_name: 'Amina',
        last_name: '',
        email: 'amina@shop.ke',
        phone: '+254 700 111222',
        locale: 'en',
        marketing_opt_in: true,
        marketing_consent: { email: true, sms: false },
        tax_exempt: true,
        kra_pin: 'P051234567X',
        customer_tags: ['vip', 'wholesale'],
        addresses: [
          {
            address_line_1: '',
            city: 'Nairobi',
            state: '',
            postal_code: '',
            country: 'Kenya',
            is_default: true,
          },
        ],
      },
    });
  });

  it('gives a customer without address fields a Kenyan default address, unless the country is cleared', () => {
    const plain = newCustomerRecord({ ...EMPTY_NEW_CUSTOMER, email: 'a@b.ke' });
    expect(plain.ok && plain.record.addresses).toEqual([
      { address_line_1: '', city: '', state: '', postal_code: '', country: 'Kenya', is_default: true },
    ]);
    const cleared = newCustomerRecord({ ...EMPTY_NEW_CUSTOMER, email: 'a@b.ke', country: ' ' });
    expect(cleared.ok && 'addresses' in cleared.record).toBe(false);
    expect(cleared.ok && 'phone' in cleared.record).toBe(false);
  });
});

describe('contact and consent edits', () => {
  it('stores a lower-case PIN in capitals and clears it when emptied', () => {
    const base = { first_name: ' Amina', last_name: 'O ', phone: ' 0712 ' };
    expect(contactChanges({ ...base, kra_pin: 'a123456789z' })).toEqual({
      ok: true,
      changes: { first_name: 'Amina', last_name: 'O', phone: '0712', kra_pin: 'A123456789Z' },
    });
    expect(contactChanges({ ...base, kra_pin: '' })).toMatchObject({ ok: true, changes: { kra_pin: '' } });
    expect(contactChanges({ ...base, kra_pin: 'X1' })).toEqual({
      ok: false,
      error: 'KRA PIN looks wrong - expected e.g. P051234567X',
    });
  });

  it('flips one channel and keeps the older e-mail flag in step', () => {
    const c = { _id: 'c', marketing_consent: { email: true, sms: true, source: 'checkout' } };
    expect(consentChanges(c, 'email', false)).toEqual({
      marketing_consent: { email: false, sms: true, source: 'checkout' },
      marketing_opt_in: false,
    });
    const sms = consentChanges(c, 'sms', false);
    expect(sms).toEqual({ marketing_consent: { email: true, sms: false, source: 'checkout' } });
    expect(consentChanges({ _id: 'd' }, 'sms', true).marketing_consent?.sms_opted_in_at).toEqual(
      expect.any(String),
    );
  });

  it('adds a tag once, trimmed', () => {
    expect(addTag(['vip'], ' wholesale ')).toEqual(['vip', 'wholesale']);
    expect(addTag(['vip'], 'vip')).toBeNull();
    expect(addTag(undefined, '  ')).toBeNull();
    expect(splitTags(' a,b ,,a')).toEqual(['a', 'b']);
  });
});

describe('splitOrders', () => {
  it('puts drafts and abandoned checkouts apart from the open and paid orders', () => {
    const orders: Order[] = [
      { _id: '1', payment: { status: 'pending' } },
      { _id: '2', payment: { status: 'due_later' } },
      { _id: '3', status: 'draft', payment: { status: 'pending' } },
      { _id: '4', status: 'abandoned' },
      { _id: '5', payment: { status: 'paid' } },
      { _id: '6', payment: { status: 'refunded' } },
    ];
    const split = splitOrders(orders);
    expect([split.open, split.drafts, split.abandoned, split.paid].map((l) => l.map((o) => o._id))).toEqual([
      ['1', '2'],
      ['3'],
      ['4'],
      ['5', '6'],
    ]);
  });
});
