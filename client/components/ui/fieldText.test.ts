import { describe, expect, it } from 'vitest';
import { parseDecimal, sanitizeDecimal, sanitizePhone } from './fieldText';

describe('sanitizeDecimal', () => {
  it.each([
    ['1,250.50', 2, '1250.50'],
    ['12.345', 2, '12.34'],
    ['1.2.3', 2, '1.23'],
    ['.5', 2, '0.5'],
    ['abc', 2, ''],
    ['12.7', 0, '127'],
    ['-40', 2, '40'],
  ])('%s with %i decimals gives %s', (input, decimals, expected) => {
    expect(sanitizeDecimal(input, decimals)).toBe(expected);
  });

  it('keeps a minus sign only where negatives are allowed', () => {
    expect(sanitizeDecimal('-40.5', 2, true)).toBe('-40.5');
  });
});

describe('parseDecimal', () => {
  it.each([
    ['', null],
    ['-', null],
    ['0.', 0],
    ['1250.50', 1250.5],
  ])('%s parses to %s', (input, expected) => {
    expect(parseDecimal(input)).toBe(expected);
  });
});

describe('sanitizePhone', () => {
  it.each([
    ['+254 712 345 678', '+254 712 345 678'],
    ['0712-345-678', '0712345678'],
    ['07a12', '0712'],
    ['254++7', '2547'],
  ])('%s becomes %s', (input, expected) => {
    expect(sanitizePhone(input)).toBe(expected);
  });
});
