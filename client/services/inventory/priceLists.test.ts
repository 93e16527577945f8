import { describe, expect, it } from 'vitest';
import {
  addTag,
  buyerLabel,
  discountSummary,
  priceListMetrics,
  priceListOf,
  priceListPayload,
  priceListProblem,
  priceListStatus,
  updatedText,
  EMPTY_PRICE_LIST_FORM,
  type PriceList,
  type RuleForm,
} from './priceLists';

// 21 December 2026, 20:30 in Nairobi.
const NOW = Date.UTC(2026, 11, 21, 17, 30);

describe('priceListStatus', () => {
  it.each<[string, Partial<PriceList>, string]>([
    ['inactive is a draft whatever its dates', { is_active: false, valid_to: '2020-01-01' }, 'draft'],
    [
      'an end date passed is expired even while active',
      { is_active: true, valid_to: '2026-12-20' },
      'expired',
    ],
    [
      'a list ending today runs until midnight in Nairobi',
      { is_active: true, valid_to: '2026-12-21' },
      'active',
    ],
    ['a start date ahead is scheduled', { is_active: true, valid_from: '2026-12-22' }, 'scheduled'],
    ['a list starting today is active', { is_active: true, valid_from: '2026-12-21' }, 'active'],
    [
      'expired comes before scheduled',
      { is_active: true, valid_from: '2027-01-01', valid_to: '2026-12-01' },
      'expired',
    ],
    ['no dates', { is_active: true }, 'active'],
  ])('%s', (_, list, status) => {
    expect(priceListStatus({ is_active: false, ...list }, NOW)).toBe(status);
  });

  it('ends a list at the next Nairobi midnight, not at UTC midnight', () => {
    const list = { is_active: true, valid_to: '2026-12-21' };
    expect(priceListStatus(list, Date.UTC(2026, 11, 21, 20, 59))).toBe('active');
    expect(priceListStatus(list, Date.UTC(2026, 11, 21, 21, 0))).toBe('expired');
  });
});

describe('discountSummary', () => {
  const pct = (v: number, min = 1) => ({
    adjustment_type: 'percentage_discount' as const,
    adjustment_value: v,
    min_quantity: min,
  });
  const fixed = (v: number) => ({
    adjustment_type: 'fixed_override' as const,
    adjustment_value: v,
    min_quantity: 1,
  });
  it.each([
    [[], '—'],
    [[pct(10), pct(10)], '10% off'],
    [[pct(20), pct(10)], '10–20% off'],
    [[pct(10), pct(15, 5)], '10–15% off · tiered'],
    [[fixed(150000)], 'Fixed price'],
    [[fixed(100), pct(5)], 'Mixed'],
  ])('%j reads %s', (rules, text) => {
    expect(discountSummary(rules)).toBe(text);
  });
});

describe('index figures', () => {
  const list = (over: Partial<PriceList>): PriceList => ({
    _id: 'x',
    name: 'L',
    is_active: true,
    customer_tags: [],
    specific_buyers: [],
    rules: [],
    ...over,
  });
  it('counts active lists only, distinct products, buyers plus tags, and ends within 14 days', () => {
    const rule = (id: string) => ({
      product_id: id,
      product_title: id,
      adjustment_type: 'percentage_discount' as const,
      adjustment_value: 5,
      min_quantity: 1,
    });
    const m = priceListMetrics(
      [
        list({
          rules: [rule('a'), rule('b')],
          specific_buyers: ['u1'],
          customer_tags: ['vip'],
          valid_to: '2027-01-02',
        }),
        list({ rules: [rule('b')], specific_buyers: ['u1', 'u2'], customer_tags: ['vip'] }),
        list({ is_active: false, rules: [rule('c')], customer_tags: ['staff'] }),
        list({ valid_to: '2026-12-01', rules: [rule('d')] }),
      ],
      NOW,
    );
    expect(m).toEqual({ active: 2, products: 2, reach: 3, expiringSoon: 1 });
  });

  it.each([
    [NOW - 3600_000, 'Today'],
    [NOW - 3 * 86_400_000, '3d ago'],
    [NOW - 15 * 86_400_000, '2w ago'],
  ])('updated %d reads %s', (at, text) => {
    expect(updatedText(new Date(at).toISOString(), NOW)).toBe(text);
  });
});

describe('editor', () => {
  const rule = (over: Partial<RuleForm>): RuleForm => ({
    product_id: 'p1',
    product_title: 'Sugar',
    basePrice: 185,
    adjustment_type: 'percentage_discount',
    value: '10',
    minQuantity: '1',
    ...over,
  });
  it.each<[string, Partial<typeof EMPTY_PRICE_LIST_FORM>, string | null]>([
    ['an empty name', { name: '  ' }, 'Price list name is required.'],
    ['a missing value', { rules: [rule({ value: '' })] }, 'Value for "Sugar" must be a positive number.'],
    ['a zero value', { rules: [rule({ value: '0' })] }, 'Value for "Sugar" must be a positive number.'],
    ['101 percent', { rules: [rule({ value: '101' })] }, 'Percentage for "Sugar" cannot exceed 100.'],
    ['a large fixed price', { rules: [rule({ adjustment_type: 'fixed_override', value: '150000' })] }, null],
  ])('%s', (_, patch, problem) => {
    expect(priceListProblem({ ...EMPTY_PRICE_LIST_FORM, name: 'Bulk', ...patch })).toBe(problem);
  });

  it('sends integers, a minimum of 1 for an empty or zero quantity, and dates only when set', () => {
    const body = priceListPayload({
      ...EMPTY_PRICE_LIST_FORM,
      name: ' Bulk ',
      validTo: '2026-12-31',
      rules: [rule({ minQuantity: '' }), rule({ product_id: 'p2', minQuantity: '0', value: '15' })],
    });
    expect(body).toEqual({
      name: 'Bulk',
      is_active: true,
      customer_tags: [],
      specific_buyers: [],
      valid_to: '2026-12-31',
      rules: [
        { product_id: 'p1', adjustment_type: 'percentage_discount', adjustment_value: 10, min_quantity: 1 },
        { product_id: 'p2', adjustment_type: 'percentage_discount', adjustment_value: 15, min_quantity: 1 },
      ],
    });
  });

  it('reads ids given as objects and labels buyers that are gone or could not be looked up', () => {
    const list = priceListOf({ _id: 'l1', name: 'L', specific_buyers: [{ $oid: 'abcdef1234567890' }, 'b2'] });
    expect(list?.specific_buyers).toEqual(['abcdef1234567890', 'b2']);
    const known = new Map([['b2', { id: 'b2', account_type: 'buyer', display_name: 'Juma Traders' }]]);
    expect(buyerLabel('b2', known)).toBe('Juma Traders');
    expect(buyerLabel('abcdef1234567890', known)).toBe('abcdef12… (deleted)');
    expect(buyerLabel('abcdef1234567890', null)).toBe('abcdef12…');
    expect(addTag(['vip'], ' vip ')).toEqual(['vip']);
  });
});
