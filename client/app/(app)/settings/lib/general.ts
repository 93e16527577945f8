// The choices and checks of the general settings screen. Pure: no React, no requests.
import { SOCIAL_NETWORK_HOSTS, type SocialNetwork } from '../../../../services/outsideLinks';

export interface Choice {
  value: string;
  label: string;
}

export const CURRENCIES: readonly Choice[] = [
  { value: 'KES', label: 'KES (KSh)' },
  { value: 'USD', label: 'USD ($)' },
  { value: 'EUR', label: 'EUR (€)' },
  { value: 'GBP', label: 'GBP (£)' },
  { value: 'NGN', label: 'NGN (₦)' },
  { value: 'ZAR', label: 'ZAR (R)' },
  { value: 'AED', label: 'AED (د.إ)' },
  { value: 'SAR', label: 'SAR (﷼)' },
  { value: 'INR', label: 'INR (₹)' },
  { value: 'UGX', label: 'UGX (USh)' },
  { value: 'TZS', label: 'TZS (TSh)' },
  { value: 'GHS', label: 'GHS (GH₵)' },
];

export const UNIT_SYSTEMS: readonly Choice[] = [
  { value: 'metric', label: 'Metric system' },
  { value: 'imperial', label: 'Imperial system' },
];

export const WEIGHT_UNITS: Readonly<Record<string, readonly Choice[]>> = {
  metric: [
    { value: 'kg', label: 'Kilogram (kg)' },
    { value: 'g', label: 'Gram (g)' },
  ],
  imperial: [
    { value: 'lb', label: 'Pound (lb)' },
    { value: 'oz', label: 'Ounce (oz)' },
  ],
};

export const TIME_ZONES: readonly Choice[] = [
  { value: 'Pacific/Honolulu', label: '(GMT-10:00) Hawaii' },
  { value: 'America/Anchorage', label: '(GMT-09:00) Alaska' },
  { value: 'America/Los_Angeles', label: '(GMT-08:00) Pacific Time' },
  { value: 'America/Denver', label: '(GMT-07:00) Mountain Time' },
  { value: 'America/Chicago', label: '(GMT-06:00) Central Time' },
  { value: 'America/New_York', label: '(GMT-05:00) Eastern Time' },
  { value: 'America/Sao_Paulo', label: '(GMT-03:00) São Paulo' },
  { value: 'Atlantic/Cape_Verde', label: '(GMT-01:00) Cape Verde' },
  { value: 'Europe/London', label: '(GMT+00:00) London' },
  { value: 'Africa/Lagos', label: '(GMT+01:00) Lagos' },
  { value: 'Africa/Johannesburg', label: '(GMT+02:00) Johannesburg' },
  { value: 'Africa/Cairo', label: '(GMT+02:00) Cairo' },
  { value: 'Africa/Nairobi', label: '(GMT+03:00) Nairobi' },
  { value: 'Asia/Riyadh', label: '(GMT+03:00) Riyadh' },
  { value: 'Asia/Dubai', label: '(GMT+04:00) Dubai' },
  { value: 'Asia/Karachi', label: '(GMT+05:00) Karachi' },
  { value: 'Asia/Kolkata', label: '(GMT+05:30) Mumbai' },
  { value: 'Asia/Dhaka', label: '(GMT+06:00) Dhaka' },
  { value: 'Asia/Bangkok', label: '(GMT+07:00) Bangkok' },
  { value: 'Asia/Shanghai', label: '(GMT+08:00) Shanghai' },
  { value: 'Asia/Singapore', label: '(GMT+08:00) Singapore' },
  { value: 'Asia/Tokyo', label: '(GMT+09:00) Tokyo' },
  { value: 'Australia/Sydney', label: '(GMT+11:00) Sydney' },
  { value: 'Pacific/Auckland', label: '(GMT+12:00) Auckland' },
];

export const AUTO_FULFILLMENT: readonly Choice[] = [
  { value: 'all', label: 'Automatically fulfill the order’s line items' },
  { value: 'gift_cards', label: 'Automatically fulfill only the gift cards of the order' },
  { value: 'none', label: 'Don’t fulfill any of the order’s line items automatically' },
];

export const SOCIAL_NETWORKS: readonly { key: SocialNetwork; label: string }[] = [
  { key: 'corvana', label: 'Corvana' },
  { key: 'instagram', label: 'Instagram' },
  { key: 'twitter', label: 'Twitter / X' },
  { key: 'facebook', label: 'Facebook' },
  { key: 'tiktok', label: 'TikTok' },
  { key: 'youtube', label: 'YouTube' },
];

export const labelOf = (choices: readonly Choice[], value: string): string =>
  choices.find((c) => c.value === value)?.label ?? value;

/** Choosing a unit system brings its first weight unit along. */
export function unitSystemChange(system: string): { unit_system: string; weight_unit: string } {
  return { unit_system: system, weight_unit: system === 'imperial' ? 'lb' : 'kg' };
}

/** The question asked before the store's currency changes, or null when it does not change. */
export function currencyChangeMessage(current: string, next: string): string | null {
  if (current === next) return null;
  const from = labelOf(CURRENCIES, current);
  const to = labelOf(CURRENCIES, next);
  if (next !== 'KES')
    return (
      `Every product will be re-labelled from ${from} to ${to}. Buyers see prices in ${to} but are charged ` +
      'in KES via automatic FX conversion at the current mid-market rate — Paystack and M-Pesa only settle ' +
      'in KES. Historic orders keep their original currency.'
    );
  return `All existing products will be re-labelled from ${from} to ${to}. Historic orders keep their original currency.`;
}

export const ORDER_AFFIX_MAX = 10;

export function orderIdPreview(prefix: string, suffix: string): string {
  return [1001, 1002, 1003].map((n) => `${prefix}${n}${suffix}`).join(', ') + ', ...';
}

export const KRA_PIN = /^[AP]\d{9}[A-Z]$/;

export const normaliseKraPin = (pin: string): string => pin.trim().toUpperCase();

export type KraPinState = 'empty' | 'valid' | 'invalid';

export function kraPinState(pin: string): KraPinState {
  const p = normaliseKraPin(pin);
  if (!p) return 'empty';
  return KRA_PIN.test(p) ? 'valid' : 'invalid';
}

/** The store id shown under the name: the record's own, else the handle and the id's last five. */
export function storeIdOf(seller: { store_id?: unknown; slug?: unknown; _id?: unknown }): string {
  if (typeof seller.store_id === 'string' && seller.store_id) return seller.store_id;
  const slug = typeof seller.slug === 'string' && seller.slug ? seller.slug : 'store';
  const id = typeof seller._id === 'string' ? seller._id : '';
  return `${slug}-${id.slice(-5)}`;
}

/** What is wrong with a link typed for a network (or the website), or null. Blank links are fine. */
export function socialLinkError(network: SocialNetwork | 'website', link: string): string | null {
  const text = link.trim();
  if (!text) return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return 'Enter a valid web address, for example https://example.com';
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') return 'URL must start with https:// or http://';
  if (network === 'website') return null;
  const host = url.hostname.toLowerCase();
  const own = SOCIAL_NETWORK_HOSTS[network];
  if (own.some((h) => host === h || host.endsWith(`.${h}`))) return null;
  const name = SOCIAL_NETWORKS.find((n) => n.key === network)?.label ?? network;
  return `This doesn’t look like a ${name} link. Use a URL from ${own[0] ?? ''}`;
}
