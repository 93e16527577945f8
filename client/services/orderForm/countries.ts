// Country choices for the phone code: a built-in list, widened by a full country list when one
// answers with enough sound entries.

export interface CountryCode {
  /** Two capital letters. */
  code: string;
  /** "+" and digits. */
  dial: string;
  name: string;
}

export const BUILT_IN_COUNTRIES: readonly CountryCode[] = Object.freeze([
  { code: 'KE', dial: '+254', name: 'Kenya' },
  { code: 'UG', dial: '+256', name: 'Uganda' },
  { code: 'TZ', dial: '+255', name: 'Tanzania' },
  { code: 'RW', dial: '+250', name: 'Rwanda' },
  { code: 'BI', dial: '+257', name: 'Burundi' },
  { code: 'SS', dial: '+211', name: 'South Sudan' },
  { code: 'ET', dial: '+251', name: 'Ethiopia' },
  { code: 'SO', dial: '+252', name: 'Somalia' },
  { code: 'NG', dial: '+234', name: 'Nigeria' },
  { code: 'ZA', dial: '+27', name: 'South Africa' },
  { code: 'GB', dial: '+44', name: 'United Kingdom' },
  { code: 'US', dial: '+1', name: 'United States' },
  { code: 'AE', dial: '+971', name: 'United Arab Emirates' },
  { code: 'IN', dial: '+91', name: 'India' },
  { code: 'CN', dial: '+86', name: 'China' },
]);

const FIRST = ['KE', 'UG', 'TZ', 'RW', 'BI', 'SS', 'ET', 'SO'];
// Codes some lists still use for places that have others now.
const RENAMED: Record<string, string> = { EL: 'GR', AN: 'CW' };
export const MIN_FULL_LIST = 100;

function entryOf(raw: unknown): CountryCode | null {
  if (!raw || typeof raw !== 'object') return null;
  const r = raw as Record<string, unknown>;
  const pick = (...keys: string[]) => {
    for (const k of keys) if (typeof r[k] === 'string') return (r[k] as string).trim();
    return '';
  };
  let code = pick('code', 'iso2', 'alpha2').toUpperCase();
  code = RENAMED[code] ?? code;
  const dial = pick('dial_code', 'dialCode', 'dial').replace(/\s+/g, '');
  const name = pick('name');
  if (!/^[A-Z]{2}$/.test(code) || !/^\+\d+$/.test(dial) || name === '') return null;
  return { code, dial, name };
}

/**
 * The full list from an answer (a list, or an object holding one under `countries` or `data`), or
 * null when it has fewer than 100 sound entries: the built-in list then stays.
 */
export function fullCountryList(reply: unknown): CountryCode[] | null {
  const r = reply as Record<string, unknown> | null;
  const raw = Array.isArray(reply) ? reply : Array.isArray(r?.countries) ? r.countries : r?.data;
  if (!Array.isArray(raw)) return null;
  const byCode = new Map<string, CountryCode>();
  for (const item of raw) {
    const e = entryOf(item);
    if (e && !byCode.has(e.code)) byCode.set(e.code, e);
  }
  for (const b of BUILT_IN_COUNTRIES) if (!byCode.has(b.code)) byCode.set(b.code, b);
  if (byCode.size < MIN_FULL_LIST) return null;
  const collator = new Intl.Collator('en');
  const rank = (c: CountryCode) => {
    const i = FIRST.indexOf(c.code);
    return i < 0 ? FIRST.length : i;
  };
  return [...byCode.values()].sort((a, b) => rank(a) - rank(b) || collator.compare(a.name, b.name));
}

/** The outside country list's address; empty (the default) asks the shop's own service instead. */
export function countryServiceUrl(): string {
  return String(import.meta.env.VITE_COUNTRY_SERVICE ?? '').trim();
}

let asked: Promise<CountryCode[]> | null = null;

/** Asks for the full list once per run; the built-in list answers until then, and for good on failure. */
export function loadCountries(ask: () => Promise<unknown>): Promise<CountryCode[]> {
  asked ??= ask().then(
    (reply) => fullCountryList(reply) ?? [...BUILT_IN_COUNTRIES],
    () => [...BUILT_IN_COUNTRIES],
  );
  return asked;
}
