import { describe, expect, it } from 'vitest';
import {
  DEFAULT_CHECKOUT,
  mergeCheckout,
  mergeCustomerConfig,
  nextFieldSetting,
  tipValue,
  type CheckoutField,
} from './checkout';

describe('nextFieldSetting', () => {
  it.each<[CheckoutField, string, string]>([
    ['company_field', 'hidden', 'optional'],
    ['company_field', 'optional', 'required'],
    ['company_field', 'required', 'hidden'],
    ['phone_field', 'required', 'hidden'],
    ['address_line2_field', 'hidden', 'optional'],
    ['address_line2_field', 'optional', 'hidden'],
    ['address_line2_field', 'required', 'hidden'],
    ['phone_field', 'mandatory', 'hidden'],
    ['company_field', '', 'hidden'],
  ])('%s: %s → %s', (field, from, to) => {
    expect(nextFieldSetting(field, from)).toBe(to);
  });

  it('three taps bring the company name back to hidden', () => {
    let v = 'hidden';
    for (let i = 0; i < 3; i++) v = nextFieldSetting('company_field', v);
    expect(v).toBe('hidden');
  });
});

describe('stored objects', () => {
  it('missing fields take the defaults', () => {
    expect(mergeCheckout(undefined)).toEqual(DEFAULT_CHECKOUT);
    expect(mergeCheckout({ company_field: 'required' }).company_field).toBe('required');
  });

  it('stored values of the wrong kind take the default', () => {
    expect(
      mergeCheckout({ require_full_name: 'no', tipping_options: '5,10', company_field: 3 }),
    ).toMatchObject({
      require_full_name: true,
      tipping_options: [5, 10, 15],
      company_field: 'hidden',
    });
    expect(mergeCheckout({ tipping_options: [8, 'x', 12] }).tipping_options).toEqual([8, 12]);
  });

  it.each([['enabled'], ['opt_in'], [undefined]])('sms marketing %j loads as disabled', (stored) => {
    expect(mergeCustomerConfig({ sms_marketing: stored, account_mode: 'disabled' })).toMatchObject({
      sms_marketing: 'disabled',
      account_mode: 'disabled',
      login_method: 'phone_otp',
    });
  });

  it.each([
    ['10', 10],
    ['', 0],
    ['7%', 7],
    ['123', 12],
  ])('tip field %j stores %d', (text, n) => {
    expect(tipValue(text)).toBe(n);
  });
});
