import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/http';
import {
  addFailure,
  alertsLabel,
  catalogueAlerts,
  displayPhone,
  recipientsOf,
  sortRecipients,
  startingAlerts,
  toggleAlert,
  type WhatsAppRecipient,
} from './whatsappRecipients';

const r = (over: Partial<WhatsAppRecipient>): WhatsAppRecipient => ({
  id: 'x',
  phone_e164: '+254700000000',
  ...over,
});

describe('displayPhone', () => {
  it.each([
    ['+254712345678', '+254 712 345 678'],
    ['+254 7123 45678', '+254 712 345 678'],
    ['+14155550123', '+1 415 555 012 3'],
    ['+447911123456', '+44 791 112 345 6'],
    ['+33612345678', '+33 612 345 678'],
    ['0712345678', '0712345678'],
    ['', ''],
  ])('%s → %s', (stored, shown) => {
    expect(displayPhone(stored)).toBe(shown);
  });
});

describe('sortRecipients', () => {
  it('puts the primary first, then active before paused, then the oldest', () => {
    const list = [
      r({ id: 'paused-old', is_active: false, created_at: '2025-01-01' }),
      r({ id: 'active-new', is_active: true, created_at: '2025-03-01' }),
      r({ id: 'primary', is_active: true, is_primary: true, created_at: '2025-04-01' }),
      r({ id: 'active-old', is_active: true, created_at: '2025-02-01' }),
    ];
    expect(sortRecipients(list).map((x) => x.id)).toEqual([
      'primary',
      'active-old',
      'active-new',
      'paused-old',
    ]);
  });
});

describe('alerts', () => {
  const catalogue = catalogueAlerts({
    events: [
      { id: 'order.created', alert: 'new_order', label: { en: 'New order' } },
      { id: 'inventory.low_stock', alert: 'low_stock', label: { en: 'Low stock' } },
      { id: 'product.review', label: { en: 'New product review' } },
      { label: 'no id' },
    ],
  });

  it('reads the catalogue by alert key, else by id', () => {
    expect(catalogue.map((a) => a.key)).toEqual(['new_order', 'low_stock', 'product.review']);
  });

  it.each([
    [r({}), 'All alerts'],
    [r({ events: [] }), 'No alerts'],
    [r({ events: ['new_order'] }), '1 alert'],
    [r({ events: ['new_order', 'low_stock'], custom_events: true }), '2 alerts (custom)'],
  ])('labels %j as %s', (rec, label) => {
    expect(alertsLabel(rec)).toBe(label);
  });

  it.each([
    [
      'an owner starts from every catalogue alert',
      r({ role: 'owner' }),
      ['new_order', 'low_stock', 'product.review'],
    ],
    ['a missing role counts as owner', r({}), ['new_order', 'low_stock', 'product.review']],
    ['staff start from their role', r({ role: 'staff', events: ['x'] }), ['new_order', 'order_cancelled']],
    [
      'a custom list is kept',
      r({ role: 'staff', events: ['low_stock'], custom_events: true }),
      ['low_stock'],
    ],
  ])('%s', (_name, rec, list) => {
    expect(startingAlerts(rec, catalogue)).toEqual(list);
  });

  it('toggles one alert without doubling it', () => {
    expect(toggleAlert(['a', 'b'], 'a', true)).toEqual(['b', 'a']);
    expect(toggleAlert(['a', 'b'], 'a', false)).toEqual(['b']);
  });
});

describe('addFailure', () => {
  const failure = (status: number, data: unknown = {}) =>
    new ApiError(
      'Request failed',
      'ERR_BAD_RESPONSE',
      { method: 'POST', url: '/x', headers: {} },
      {
        status,
        data,
        headers: new Headers(),
      },
    );

  it.each([
    [failure(400), 'phone', 'Invalid phone number — include the country code'],
    [
      failure(403),
      'notice',
      'This number has opted out of WhatsApp notifications. Contact support to lift the block.',
    ],
    [failure(429), 'notice', 'Too many attempts. Please try again in a few minutes.'],
    [
      failure(503, { error_code: 'whatsapp_not_configured' }),
      'not_configured',
      "WhatsApp verification isn't set up on this environment yet. Contact support to enable it.",
    ],
    [failure(503), 'notice', 'WhatsApp verification is temporarily unavailable. Please try again.'],
    [
      failure(409, { error: 'You can add up to 5 WhatsApp numbers.' }),
      'notice',
      'You can add up to 5 WhatsApp numbers.',
    ],
    [failure(500), 'notice', 'Failed'],
  ])('status %#', (err, kind, text) => {
    expect(addFailure(err, 'Failed')).toEqual({ kind, text });
  });
});

describe('recipientsOf', () => {
  it('reads ids from _id and leaves out entries without one', () => {
    expect(
      recipientsOf([{ _id: 'a1', phone_e164: '+254711' }, { phone_e164: '+254722' }, null]).map((x) => x.id),
    ).toEqual(['a1']);
  });
});
