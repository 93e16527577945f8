import { describe, expect, it } from 'vitest';
import {
  parseIvraAction,
  parseIvraConversation,
  parseIvraMessage,
  parseIvraOrderAction,
  parseIvraReply,
} from './contract';
import { IVRA_THEME_INVALID_MESSAGE, IvraContractError } from './limits';
import { isIvraRoutePath, ivraPageContext } from './routes';

const HEX = (c: string) => c.repeat(24);
const expense = {
  type: 'expense_draft',
  amount_cents: 120000,
  currency: 'KES',
  date: '2026-12-20',
  payee: ' Matatu ',
};
const order = { type: 'order_draft', customer_id: HEX('a'), items: [{ product_id: HEX('b'), quantity: 2 }] };
const photo = {
  provider: 'pixabay',
  id: 7,
  kind: 'photo',
  preview_url: 'https://cdn.pixabay.com/photo/2020/sugar.jpg',
  source_url: 'https://pixabay.com/photos/sugar-7/',
  creator: 'Wanjiku',
  token: 'abc_1.def-2',
};
const theme = {
  type: 'theme_design',
  theme_id: HEX('c'),
  page: 'index',
  catalogue_version: 'tendora-theme-v1',
  fingerprint: 'f'.repeat(64),
  summary: 'A brighter hero',
  operations: [{ op: 'update', node_id: 'hero_1', props: { heading: 'Karibu' } }],
};
const message = (extra: Record<string, unknown> = {}) => ({
  id: 'm_1',
  role: 'assistant',
  content: 'Here it is',
  created_at: '2026-12-21T08:00:00Z',
  ...extra,
});

describe('ivra actions', () => {
  it.each([
    ['a valid expense, payee trimmed', expense, { ...expense, payee: 'Matatu' }],
    ['an extra key drops it', { ...expense, account: 'cash' }, null],
    ['a currency other than KES', { ...expense, currency: 'USD' }, null],
    ['an amount of 0', { ...expense, amount_cents: 0 }, null],
    ['an amount past 10^12', { ...expense, amount_cents: 1e12 + 1 }, null],
    ['a fractional amount', { ...expense, amount_cents: 10.5 }, null],
    ['a date that is not on the calendar', { ...expense, date: '2026-02-30' }, null],
    ['a blank payee is dropped', { ...expense, payee: '   ' }, { ...expense, payee: undefined }],
    ['a payee past 200', { ...expense, payee: 'x'.repeat(201) }, null],
    ['a valid order', order, order],
    ['an order item with an extra key', { ...order, items: [{ ...order.items[0], price: 1 }] }, null],
    ['an order of 21 items', { ...order, items: Array.from({ length: 21 }, () => order.items[0]) }, null],
    ['a customer id that is not 24 hex', { ...order, customer_id: 'jane' }, null],
    [
      'a reconciliation with ids equal ignoring case',
      { type: 'reconciliation_review', account_key: 'mpesa', transaction_ids: [HEX('a'), HEX('A')] },
      null,
    ],
    [
      'a valid reconciliation',
      { type: 'reconciliation_review', account_key: 'mpesa', transaction_ids: [HEX('a'), HEX('b')] },
      { type: 'reconciliation_review', account_key: 'mpesa', transaction_ids: [HEX('a'), HEX('b')] },
    ],
    [
      'photos from the provider',
      { type: 'product_photos', record_id: HEX('D'), summary: 'Sugar', photos: [photo] },
      { type: 'product_photos', record_id: HEX('D'), summary: 'Sugar', photos: [photo] },
    ],
    [
      'a preview on a look-alike host',
      {
        type: 'product_photos',
        record_id: HEX('d'),
        photos: [{ ...photo, preview_url: 'https://cdn.pixabay.com.evil.io/a.jpg' }],
      },
      null,
    ],
    [
      'a preview over plain http',
      {
        type: 'product_photos',
        record_id: HEX('d'),
        photos: [{ ...photo, preview_url: 'http://cdn.pixabay.com/a.jpg' }],
      },
      null,
    ],
    [
      'a token without its dot',
      { type: 'product_photos', record_id: HEX('d'), photos: [{ ...photo, token: 'abc' }] },
      null,
    ],
    ['an unknown type', { type: 'refund_now', amount: 1 }, null],
  ])('%s', (_name, raw, expected) => {
    const parsed = parseIvraAction(raw);
    expect(parsed === null ? null : JSON.parse(JSON.stringify(parsed))).toEqual(
      expected === null ? null : JSON.parse(JSON.stringify(expected)),
    );
  });

  it('merges items of one product and refuses the draft when the merged quantity passes 10,000', () => {
    const twice = (a: number, b: number) =>
      parseIvraOrderAction({
        ...order,
        items: [
          { product_id: HEX('b'), quantity: a },
          { product_id: HEX('B'), quantity: b },
        ],
      });
    expect(twice(6000, 4000)?.items).toEqual([{ product_id: HEX('b'), quantity: 10000 }]);
    expect(twice(6000, 5000)).toBeNull();
  });

  it.each([
    ['a valid proposal', theme, true],
    ['a proposal that changes nothing', { ...theme, operations: [] }, false],
    [
      'a refused prop key',
      { ...theme, operations: [{ op: 'update', node_id: 'h', props: { onClick: 'x' } }] },
      false,
    ],
    [
      'a prototype key',
      { ...theme, operations: [{ op: 'update', node_id: 'h', props: JSON.parse('{"__proto__":{}}') }] },
      false,
    ],
    [
      'props nested past five levels',
      {
        ...theme,
        operations: [{ op: 'update', node_id: 'h', props: { a: { b: { c: { d: { e: { f: 1 } } } } } } }],
      },
      false,
    ],
    ['a move past index 25', { ...theme, operations: [{ op: 'move', node_id: 'h', index: 26 }] }, false],
    ['tokens alone', { ...theme, operations: [], tokens: { colors: { primary: '#112233' } } }, true],
    [
      'a colour that is not #rrggbb',
      { ...theme, operations: [], tokens: { colors: { primary: 'red' } } },
      false,
    ],
  ])('website proposal: %s', (_name, raw, valid) => {
    if (valid) expect(parseIvraAction(raw)).not.toBeNull();
    else expect(() => parseIvraAction(raw)).toThrow(IVRA_THEME_INVALID_MESSAGE);
  });
});

describe('ivra messages', () => {
  it('keeps the first 5 valid actions and the first 12 sources on allowed routes', () => {
    const sources = [
      { label: 'New customer', path: '/customers/new' },
      { label: 'Jane', path: '/customers/abc123' },
      { label: 'Edit', path: '/customers/edit' },
      { label: 'New user', path: '/settings/users/new' },
      { label: '  ', path: '/orders' },
      ...Array.from({ length: 14 }, (_, i) => ({ label: `Order ${i}`, path: `/order/o${i}` })),
    ];
    const parsed = parseIvraMessage(message({ actions: [{ bad: 1 }, ...Array(6).fill(expense)], sources }));
    expect(parsed.actions).toHaveLength(5);
    expect(parsed.sources.map((s) => s.path).slice(0, 3)).toEqual([
      '/customers/new',
      '/customers/abc123',
      '/order/o0',
    ]);
    expect(parsed.sources).toHaveLength(12);
  });

  it.each([
    ['an id with a slash', message({ id: 'a/b' })],
    ['a role of system', message({ role: 'system' })],
    ['content past 20,000', message({ content: 'x'.repeat(20001) })],
    ['a time that does not parse', message({ created_at: 'yesterday' })],
    ['actions that are not a list', message({ actions: {} })],
    [
      'a broken website proposal among the actions',
      message({ actions: [expense, { ...theme, page: 'home' }] }),
    ],
  ])('refuses %s', (_name, raw) => {
    expect(() => parseIvraMessage(raw)).toThrow(IvraContractError);
  });

  it('never takes actions from a user message, and a reply must be the assistant’s', () => {
    expect(parseIvraMessage(message({ role: 'user', actions: [expense] })).actions).toEqual([]);
    expect(() => parseIvraReply({ message: message({ role: 'user' }) })).toThrow(IvraContractError);
  });

  it('names an untitled conversation and cuts a long title', () => {
    expect(parseIvraConversation({ id: 'c1', title: '  ', updated_at: '2026-12-21T08:00:00Z' }).title).toBe(
      'New conversation',
    );
    expect(
      parseIvraConversation({ id: 'c1', title: 'x'.repeat(250), updated_at: '2026-12-21T08:00:00Z' }).title,
    ).toHaveLength(200);
  });
});

describe('ivra routes and page context', () => {
  it.each([
    ['/', true],
    ['/customers/new', true],
    ['/customers/abc123', true],
    ['/customers/edit', false],
    ['/settings/users/new', false],
    ['/orders/', false],
    ['https://evil.example/orders', false],
    ['/order/../settings', false],
    ['/tools/order-printer/templates/t1', true],
  ])('%s allowed: %s', (path, allowed) => {
    expect(isIvraRoutePath(path)).toBe(allowed);
  });

  it.each([
    ['/finance/expenses/new?ivraDraft=1#x', '/finance/expenses/new', 'Finance › Expenses › New'],
    ['/order/64f0a1', '/order/64f0a1', 'Order'],
    ['/settings/whatsapp-recipients', '/settings/whatsapp-recipients', 'Settings › Whatsapp recipients'],
    ['', '/', 'Home'],
  ])('%s reads as %s "%s"', (location, path, title) => {
    expect(ivraPageContext(location)).toEqual({ path, title });
  });
});
