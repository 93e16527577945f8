import { describe, expect, it } from 'vitest';
import { buildExpensePayload, emptyExpenseForm, isExpenseFormDirty, type ExpenseForm } from './expenseForm';

const now = Date.parse('2026-03-10T22:30:00Z'); // 11 March in Nairobi
const ctx = {
  clientUuid: '65a1b2c3d4e5f60718293a4b',
  booksStart: '2026-01-01',
  categoryKeys: ['rent'],
  accountKeys: ['cash', 'mpesa'],
  now,
};
const filled: ExpenseForm = {
  ...emptyExpenseForm('2026-03-11'),
  amount: ' 12.5 ',
  category: 'rent',
  payee: '  Landlord ',
  taxId: 'p051 234 567x',
  receipts: [{ _id: 'r1', filename: 'a.pdf' }],
};

describe('record-expense payload', () => {
  it('sends exact cents, trimmed texts and the normalised tax id', () => {
    expect(buildExpensePayload(filled, ctx)).toEqual({
      client_uuid: ctx.clientUuid,
      date: '2026-03-11',
      amount_cents: 1250,
      paid_from: 'cash',
      category_key: 'rent',
      payee: 'Landlord',
      payee_tax_id: 'P051234567X',
      note: '',
      payment_reference: '',
      receipt_ids: ['r1'],
    });
  });

  it.each<[Partial<ExpenseForm>, string]>([
    [{ amount: '10000000000.01' }, 'The maximum expense amount is KES 10,000,000,000.'],
    [{ amount: '0' }, 'Enter an amount greater than zero.'],
    [{ category: '' }, 'Choose an expense category.'],
    [{ paidFrom: 'kcb' }, 'Choose an available payment account.'],
    [{ date: '2025-12-31' }, 'Expenses must be dated on or after 2026-01-01.'],
    [{ note: 'x'.repeat(1001) }, 'Payee must be at most 200 characters, reference 100, and notes 1,000.'],
  ])('refuses %j', (change, message) => {
    expect(() => buildExpensePayload({ ...filled, ...change }, ctx)).toThrow(message);
  });

  it('counts as changed for any typed text, a receipt, another date or account', () => {
    const empty = emptyExpenseForm('2026-03-11');
    expect(isExpenseFormDirty(empty, '2026-03-11')).toBe(false);
    for (const change of [
      { note: 'x' },
      { date: '2026-03-10' },
      { paidFrom: 'mpesa' },
      { receipts: filled.receipts },
    ])
      expect(isExpenseFormDirty({ ...empty, ...change }, '2026-03-11')).toBe(true);
  });
});
