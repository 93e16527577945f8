import { describe, expect, it } from 'vitest';
import {
  currencyChangeMessage,
  kraPinState,
  normaliseKraPin,
  orderIdPreview,
  socialLinkError,
  storeIdOf,
  unitSystemChange,
} from './general';

describe('social links', () => {
  it.each([
    ['instagram', 'https://instagram.com/mamanjeri', null],
    ['instagram', 'https://www.instagram.com/mamanjeri', null],
    ['instagram', 'http://m.instagram.com/x', null],
    ['instagram', '  ', null],
    [
      'instagram',
      'https://evilinstagram.com/x',
      'This doesn’t look like a Instagram link. Use a URL from instagram.com',
    ],
    [
      'instagram',
      'https://instagram.com.evil.test/x',
      'This doesn’t look like a Instagram link. Use a URL from instagram.com',
    ],
    ['twitter', 'https://x.com/duka', null],
    ['youtube', 'https://youtu.be/abc', null],
    ['tiktok', 'ftp://tiktok.com/@duka', 'URL must start with https:// or http://'],
    ['facebook', 'facebook.com/duka', 'Enter a valid web address, for example https://example.com'],
    ['website', 'https://mamanjeri.co.ke', null],
    ['website', 'javascript:alert(1)', 'URL must start with https:// or http://'],
  ] as const)('%s %s', (network, link, error) => {
    expect(socialLinkError(network, link)).toBe(error);
  });
});

describe('KRA PIN', () => {
  it.each([
    ['', 'empty'],
    ['  p051234567x ', 'valid'],
    ['A012345678Z', 'valid'],
    ['B012345678Z', 'invalid'],
    ['P05123456X', 'invalid'],
    ['P0512345678', 'invalid'],
  ] as const)('%j is %s', (pin, state) => {
    expect(kraPinState(pin)).toBe(state);
  });

  it('is saved trimmed and upper-cased', () => {
    expect(normaliseKraPin('  p051234567x ')).toBe('P051234567X');
  });
});

describe('store defaults', () => {
  it.each([
    ['#', '', '#1001, #1002, #1003, ...'],
    ['#', '-KE', '#1001-KE, #1002-KE, #1003-KE, ...'],
    ['', '', '1001, 1002, 1003, ...'],
  ])('order ID preview with %j and %j', (prefix, suffix, preview) => {
    expect(orderIdPreview(prefix, suffix)).toBe(preview);
  });

  it('brings the weight unit of the chosen unit system', () => {
    expect(unitSystemChange('imperial')).toEqual({ unit_system: 'imperial', weight_unit: 'lb' });
    expect(unitSystemChange('metric')).toEqual({ unit_system: 'metric', weight_unit: 'kg' });
  });

  it('asks before a currency change, in words for the direction', () => {
    expect(currencyChangeMessage('KES', 'KES')).toBeNull();
    expect(currencyChangeMessage('KES', 'USD')).toMatch(
      /^Every product will be re-labelled from KES \(KSh\) to USD \(\$\)\./,
    );
    expect(currencyChangeMessage('USD', 'KES')).toBe(
      'All existing products will be re-labelled from USD ($) to KES (KSh). Historic orders keep their original currency.',
    );
  });

  it('names the store by its id, else its handle and the last five of the record id', () => {
    expect(storeIdOf({ store_id: 'ST-9', slug: 'duka', _id: 'abc' })).toBe('ST-9');
    expect(storeIdOf({ slug: 'duka', _id: '0123456789abcdef01234567' })).toBe('duka-34567');
    expect(storeIdOf({ _id: '0123456789abcdef01234567' })).toBe('store-34567');
  });
});
