import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/http';
import {
  businessDate,
  financeError,
  isSecureReceiptURL,
  normalizePayeeTaxId,
  parseExpenseAmount,
  receiptFileProblem,
  signedAmount,
  validateAccountDraft,
  validateExpenseDate,
} from './index';

const outcome = (fn: () => unknown) => {
  try {
    return fn();
  } catch (err) {
    return (err as Error).message;
  }
};

describe('expense amounts', () => {
  it.each<[string, boolean, number | string]>([
    ['12.5', false, 1250],
    ['12.50', false, 1250],
    [' 7 ', false, 700],
    ['0.01', false, 1],
    ['12.505', false, 'Enter a KES amount with no more than two decimal places.'],
    ['.5', false, 'Enter a KES amount with no more than two decimal places.'],
    ['-5', false, 'Enter a KES amount with no more than two decimal places.'],
    ['1e3', false, 'Enter a KES amount with no more than two decimal places.'],
    ['0', false, 'Enter an amount greater than zero.'],
    ['0.00', true, 0],
    ['90071992547409.91', false, 9007199254740991],
    ['90071992547409.92', false, 'Enter a smaller KES amount.'],
    ['99999999999999999999', false, 'Enter a smaller KES amount.'],
  ])('%j (zero allowed: %s) gives %j', (text, allowZero, expected) => {
    expect(outcome(() => parseExpenseAmount(text, allowZero))).toBe(expected);
  });
});

describe('business dates and payment dates', () => {
  it.each<[string | number, string]>([
    ['2026-03-01T20:59:59.999Z', '2026-03-01'],
    ['2026-03-01T22:30:00Z', '2026-03-02'],
    ['2025-12-31T22:00:00Z', '2026-01-01'],
    ['2026-01-01', '2026-01-01'],
    ['not a date', 'Invalid business date.'],
  ])('%j is %s in Nairobi', (value, expected) => {
    expect(outcome(() => businessDate(value))).toBe(expected);
  });

  const now = Date.parse('2026-03-10T22:30:00Z'); // already 11 March in Nairobi
  it.each<[string, string | undefined, string]>([
    ['2026-03-11', undefined, '2026-03-11'],
    ['2026-03-12', undefined, 'An expense payment cannot be dated in the future.'],
    ['2026-02-30', undefined, 'Enter a valid calendar date.'],
    ['2026/03/01', undefined, 'Enter the date as YYYY-MM-DD.'],
    ['2025-12-31', '2026-01-01', 'Expenses must be dated on or after 2026-01-01.'],
    ['2025-12-31', '2025-12-31T22:00:00Z', 'Expenses must be dated on or after 2026-01-01.'],
    ['2026-01-01', '2025-12-31T22:00:00Z', '2026-01-01'],
  ])('%s with start %s gives %s', (date, start, expected) => {
    expect(outcome(() => validateExpenseDate(date, start, now))).toBe(expected);
  });
});

describe('payee tax ids', () => {
  const refused = 'Enter a valid KRA PIN (e.g. P051234567X) or ID number.';
  it.each<[string, string]>([
    ['p051 234 567x', 'P051234567X'],
    ['12345678', '12345678'],
    ['', ''],
    ['12345', refused],
    ['B051234567X', refused],
    ['12345678901', refused],
  ])('%j gives %j', (text, expected) => {
    expect(outcome(() => normalizePayeeTaxId(text))).toBe(expected);
  });
});

describe('receipts and accounts', () => {
  it('refuses other types and files over 10 MB', () => {
    expect(receiptFileProblem({ type: 'application/pdf', size: 10_485_760 })).toBeNull();
    expect(receiptFileProblem({ type: 'application/pdf', size: 10_485_761 })).toBe(
      'Receipt must be no larger than 10 MB.',
    );
    expect(receiptFileProblem({ type: 'image/svg+xml', size: 10 })).toBe(
      'Choose a JPEG, PNG, WebP image or PDF receipt.',
    );
  });

  it.each<[string, boolean]>([
    ['https://files.example/r/1', true],
    ['http://127.0.0.1:8750/api/v1/accounting/receipt-files/1', true],
    ['http://127.0.0.1:9999/receipt', false],
    ['http://files.example/r/1', false],
    ['javascript:alert(1)', false],
    ['data:text/html,hi', false],
    ['not a url', false],
  ])('opens %s: %s', (url, secure) => {
    expect(isSecureReceiptURL(url, 'http://127.0.0.1:8750')).toBe(secure);
  });

  it('checks an account reference for a full number', () => {
    const draft = { name: ' KCB ', kind: 'bank' as const, institution: '', account_reference: '5678' };
    expect(validateAccountDraft(draft).name).toBe('KCB');
    expect(outcome(() => validateAccountDraft({ ...draft, account_reference: '0712345678' }))).toBe(
      'Use the last four digits or a short account identifier, not a full account or phone number.',
    );
    expect(outcome(() => validateAccountDraft({ ...draft, name: '  ' }))).toMatch(/^Enter an account name/);
  });
});

describe('finance errors', () => {
  const req = { method: 'POST' as const, url: '/x', headers: {} };
  const answered = (data: unknown) =>
    new ApiError('x', 'ERR_BAD_RESPONSE', req, { status: 400, data, headers: new Headers() });
  it.each<[unknown, string]>([
    [
      new ApiError('timeout', 'ERR_TIMEOUT', req),
      'Unable to connect. Check your connection and retry. Nothing has been confirmed as saved.',
    ],
    [answered({ message: 'From message', error: 'From error' }), 'From message'],
    [answered({ error: 'From error' }), 'From error'],
    [answered('<html>'), 'Fallback.'],
    [new Error('Own words'), 'Own words'],
    ['thrown text', 'Fallback.'],
  ])('%#', (err, expected) => {
    expect(financeError(err, 'Fallback.')).toBe(expected);
  });
});

describe('transaction amounts', () => {
  it.each<[number, string | null, RegExp]>([
    [-12000, null, /^\u2212Ksh\s?120\.00$/],
    [360000, 'KES', /^\+Ksh\s?3,600\.00$/],
    [500, 'USD', /^\+(US)?\$5\.00$/],
  ])('%d %s', (cents, currency, pattern) => {
    expect(signedAmount(cents, currency)).toMatch(pattern);
  });
});
