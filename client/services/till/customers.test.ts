import { describe, expect, it } from 'vitest';
import {
  checkCustomerForm,
  createdCustomerId,
  prefillCustomer,
  searchCustomers,
  EMPTY_CUSTOMER_FORM,
} from './customers';

describe('customer picker', () => {
  it.each([
    ['amina@mail.demo', { email: 'amina@mail.demo' }],
    ['+254 (712) 345-678', { phone: '+254 (712) 345-678' }],
    ['0712345', { phone: '0712345' }],
    ['123456', { first_name: '123456' }],
    ['Juma Traders Ltd', { first_name: 'Juma', last_name: 'Traders Ltd' }],
    ['   ', {}],
  ])('"%s" prefills %o', (text, fields) => {
    expect(prefillCustomer(text)).toEqual({ ...EMPTY_CUSTOMER_FORM, ...fields });
  });

  it.each([
    [{ first_name: ' ' }, 'First name is required'],
    [{ first_name: 'A', email: 'nope' }, 'A valid email is required'],
    [{ first_name: 'A', email: 'a@b', kra_pin: 'p05123' }, 'KRA PIN looks wrong - expected e.g. P051234567X'],
  ])('%o fails with %s', (fields, error) => {
    expect(checkCustomerForm({ ...EMPTY_CUSTOMER_FORM, ...fields })).toEqual({ error });
  });

  it('sends trimmed fields, the phone and PIN only when given', () => {
    expect(
      checkCustomerForm({
        ...EMPTY_CUSTOMER_FORM,
        first_name: ' Amina ',
        email: ' A@B.demo ',
        kra_pin: 'p051234567x',
      }),
    ).toEqual({
      body: { first_name: 'Amina', last_name: '', email: 'a@b.demo', kra_pin: 'P051234567X' },
    });
    expect(createdCustomerId({ customer: { _id: 'c1' }, _id: 'x' })).toBe('c1');
    expect(createdCustomerId({ buyer: { _id: 'b1' } })).toBe('b1');
    expect(createdCustomerId({ _id: 'r1' })).toBe('r1');
    expect(createdCustomerId(null)).toBeNull();
  });

  it('searches name, email and phone, sorted by display name, capped', () => {
    const rows = [
      { _id: '1', first_name: 'Zawadi', email: 'z@mail.demo' },
      { _id: '2', first_name: 'Amina', phone: '0712' },
      { _id: '3', email: 'kevin@mail.demo' },
    ];
    expect(searchCustomers(rows, '', 10).map((c) => c._id)).toEqual(['2', '3', '1']);
    expect(searchCustomers(rows, ' MAIL.demo', 1).map((c) => c._id)).toEqual(['3']);
    expect(searchCustomers(rows, '0712', 10).map((c) => c._id)).toEqual(['2']);
  });
});
