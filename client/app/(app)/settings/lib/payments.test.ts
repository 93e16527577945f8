import { describe, expect, it } from 'vitest';
import {
  collectionLimitCard,
  maskAccountNumber,
  parsePayoutSettings,
  payoutSummary,
  railFeeTable,
} from './payments';

describe('masking', () => {
  it.each([
    ['12345', '', '12345'],
    ['0712 345 678', ' ', '•••••• 5678'],
    ['254712345678', '', '••••••••5678'],
    ['123456', ' ', '•• 3456'],
  ])('%s', (value, joiner, masked) => {
    expect(maskAccountNumber(value, joiner)).toBe(masked);
  });
});

describe('the collection limit card', () => {
  const card = (over: Record<string, unknown>) =>
    collectionLimitCard(
      parsePayoutSettings({
        starter_limit_cents: 1_000_000,
        starter_used_cents: 0,
        kyc_status: 'unverified',
        ...over,
      }),
    );

  it.each([
    [{ starter_used_cents: 500_000 }, 'brand', 'KES 5,000 left to collect'],
    [{ starter_used_cents: 800_000 }, 'warning', 'KES 2,000 left to collect'],
    [{ starter_used_cents: 1_000_000 }, 'critical', 'Payment limit reached'],
    [{ starter_used_cents: 1_300_000 }, 'critical', 'Payment limit reached'],
    [
      { starter_used_cents: 800_000, starter_remaining_cents: 150_049 },
      'warning',
      'KES 1,500 left to collect',
    ],
  ])('%j', (over, tone, title) => {
    expect(card(over)).toMatchObject({ tone, title });
  });

  it.each([
    [{ starter_unlimited: true }],
    [{ kyc_status: 'approved' }],
    [{ kyc_status: 'suspended' }],
    [{ starter_limit_cents: 0 }],
  ])('is hidden for %j', (over) => {
    expect(card(over)).toBeNull();
  });
});

describe('payments screen rows', () => {
  it('shows the card rate the till charges', () => {
    expect(railFeeTable({ transaction_fee_rates: { card: 0.035 } }).map((r) => r.rate)).toEqual([
      '1.5%',
      '3.5%',
      '3.8%',
    ]);
    expect(railFeeTable(null)[1]?.rate).toBe('2.9%');
  });

  it('summarises the payout method', () => {
    expect(
      payoutSummary(parsePayoutSettings({ payout_method: 'mpesa', mpesa_phone: '254712345678' })),
    ).toEqual({
      title: 'M-Pesa',
      lines: ['Personal / Pochi La Biashara', '•••••••• 5678'],
    });
    expect(payoutSummary(parsePayoutSettings({})).title).toBe('Not configured');
  });
});
