import { describe, expect, it } from 'vitest';
import { BUILT_IN_COUNTRIES, fullCountryList } from './countries';

// 110 made-up countries: enough for the full list to be used.
const many = Array.from({ length: 110 }, (_, i) => ({
  code: String.fromCharCode(66 + Math.floor(i / 26), 65 + (i % 26)),
  dial_code: `+${900 + i}`,
  name: `Land ${String(i).padStart(3, '0')}`,
}));

describe('fullCountryList', () => {
  it('puts East Africa first, the rest by name, mends old codes and adds missing built-in entries', () => {
    const list = fullCountryList({
      countries: [
        ...many,
        { code: 'EL', dial_code: '+30', name: 'Greece' },
        { code: 'AN', dial_code: '+599', name: 'Curaçao' },
      ],
    });
    expect(list?.slice(0, 8).map((c) => c.code)).toEqual(['KE', 'UG', 'TZ', 'RW', 'BI', 'SS', 'ET', 'SO']);
    const codes = new Set(list?.map((c) => c.code));
    expect(codes.has('GR') && codes.has('CW') && !codes.has('EL')).toBe(true);
    for (const b of BUILT_IN_COUNTRIES) expect(codes.has(b.code)).toBe(true);
    const rest = list?.slice(8).map((c) => c.name) ?? [];
    expect(rest).toEqual([...rest].sort((a, b) => a.localeCompare(b, 'en')));
  });

  it('drops unsound and repeated entries, and answers null below 100 entries', () => {
    const bad = [
      { code: 'K', dial_code: '+1', name: 'Short code' },
      { code: 'XA', dial_code: '254', name: 'No plus' },
      { code: 'XB', dial_code: '+2a', name: 'Letters' },
      { code: 'XC', dial_code: '+1' },
    ];
    expect(fullCountryList([...bad, ...many.slice(0, 80)])).toBeNull();
    const twice = fullCountryList([...many, ...many]);
    expect(twice?.length).toBe(new Set(twice?.map((c) => c.code)).size);
    expect(fullCountryList('nonsense')).toBeNull();
  });
});
