import { describe, expect, it } from 'vitest';
import { notJsonMiddle, tokenWith } from './__fixtures__/tokens';
import { bearerToken, isTokenExpired } from './token';

const NOW = Date.UTC(2025, 5, 1, 12, 0, 0);

describe('isTokenExpired', () => {
  it.each([
    ['expired 4 s ago (inside the grace)', tokenWith({ exp: NOW / 1000 - 4 }), false],
    ['expired 6 s ago', tokenWith({ exp: NOW / 1000 - 6 }), true],
    ['valid for an hour', tokenWith({ exp: NOW / 1000 + 3600 }), false],
    ['exp missing', tokenWith({ sub: 'x' }), true],
    ['exp not a number', tokenWith({ exp: String(NOW / 1000 + 3600) }), true],
    ['middle part not base64url', 'a.%%%.c', true],
    ['middle part not JSON', notJsonMiddle(), true],
    ['no second part', 'justonepart', true],
    ['empty', '', true],
    [
      'claims in UTF-8 with padding-free base64url',
      tokenWith({ exp: NOW / 1000 + 60, name: 'Wanjikũ' }),
      false,
    ],
  ])('%s', (_name, token, expired) => {
    expect(isTokenExpired(token, NOW)).toBe(expired);
  });
});

describe('bearerToken', () => {
  it.each([
    ['Bearer abc.def.ghi', 'abc.def.ghi'],
    ['bearer abc', 'abc'],
    ['BEARER  abc', 'abc'],
    ['abc', 'abc'],
  ])('%s', (header, token) => {
    expect(bearerToken(header)).toBe(token);
  });
});
