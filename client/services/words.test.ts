import { describe, expect, it } from 'vitest';
import { keyWords } from './words';

describe('keyWords', () => {
  it.each<[string | null, string]>([
    ['in_transit', 'In transit'],
    ['mpesa', 'M-Pesa'],
    ['shipping', 'Shipping'],
    ['partially_paid', 'Partially paid'],
    ['kra_pin', 'KRA pin'],
    ['Already words', 'Already words'],
    ['TND-1001', 'TND-1001'],
    [null, ''],
  ])('%j reads %j', (key, words) => expect(keyWords(key)).toBe(words));
});
