// What the storefront's checkout asks for and what customer accounts may do: the seller's `checkout`
// and `customer_config` objects with their defaults, choices and the field cycles.
import { fillDefaults } from './defaults';

export interface Choice<V extends string = string> {
  value: V;
  label: string;
  description: string;
  tag?: string;
}

export type FieldSetting = 'hidden' | 'optional' | 'required';

export interface CheckoutSettings {
  contact_method: string;
  require_full_name: boolean;
  company_field: string;
  address_line2_field: string;
  phone_field: string;
  marketing_consent: string;
  tipping_enabled: boolean;
  tipping_options: number[];
}

export const DEFAULT_TIPS = [5, 10, 15];

export const DEFAULT_CHECKOUT: CheckoutSettings = {
  contact_method: 'phone',
  require_full_name: true,
  company_field: 'hidden',
  address_line2_field: 'optional',
  phone_field: 'required',
  marketing_consent: 'opt_in',
  tipping_enabled: false,
  tipping_options: DEFAULT_TIPS,
};

export interface CustomerConfig {
  account_mode: string;
  login_method: string;
  allow_order_history: boolean;
  allow_address_book: boolean;
  allow_returns: boolean;
  allow_reorder: boolean;
  sms_marketing: 'disabled';
  whatsapp_marketing: string;
  whatsapp_updates: string;
  order_notify_via: string;
}

export const DEFAULT_CUSTOMER_CONFIG: CustomerConfig = {
  account_mode: 'optional',
  login_method: 'phone_otp',
  allow_order_history: true,
  allow_address_book: true,
  allow_returns: true,
  allow_reorder: true,
  sms_marketing: 'disabled',
  whatsapp_marketing: 'opt_in',
  whatsapp_updates: 'opt_in',
  order_notify_via: 'whatsapp',
};

export const CONTACT_METHODS: Choice[] = [
  {
    value: 'phone',
    label: 'Phone number',
    description: 'Customers provide their phone number',
    tag: 'Recommended for Kenya',
  },
  { value: 'email', label: 'Email address', description: 'Customers provide their email' },
  { value: 'both', label: 'Both phone and email', description: 'Require both at checkout' },
];

export const CONSENT_CHOICES: Choice[] = [
  { value: 'disabled', label: 'Disabled', description: 'Don’t show marketing opt-in' },
  { value: 'opt_in', label: 'Opt-in', description: 'Checkbox shown, unchecked by default' },
  { value: 'pre_selected', label: 'Pre-selected', description: 'Checkbox shown, checked by default' },
];

export const ACCOUNT_MODES: Choice[] = [
  { value: 'disabled', label: 'Disabled', description: 'Guests only, no customer accounts' },
  {
    value: 'optional',
    label: 'Optional',
    description: 'Accounts available but not required to purchase',
    tag: 'Recommended',
  },
  { value: 'required', label: 'Required', description: 'Customers must create an account to buy' },
];

export const LOGIN_METHODS: Choice[] = [
  {
    value: 'phone_otp',
    label: 'Phone OTP',
    description: 'One-time code via SMS or WhatsApp',
    tag: 'Recommended for Kenya',
  },
  { value: 'email_password', label: 'Email + password', description: 'Traditional email and password login' },
  { value: 'both', label: 'Both', description: 'Customer chooses phone OTP or email at login' },
];

export type AccountPermission =
  'allow_order_history' | 'allow_address_book' | 'allow_returns' | 'allow_reorder';

export const ACCOUNT_PERMISSIONS: Choice<AccountPermission>[] = [
  {
    value: 'allow_order_history',
    label: 'View order history',
    description: 'Customers can see their past orders',
  },
  {
    value: 'allow_address_book',
    label: 'Manage saved addresses',
    description: 'Customers can add and edit delivery addresses',
  },
  {
    value: 'allow_returns',
    label: 'Request returns & exchanges',
    description: 'Customers can initiate returns from their account',
  },
  {
    value: 'allow_reorder',
    label: 'Reorder from past orders',
    description: 'Customers can quickly reorder previous purchases',
  },
];

export const NOTIFY_CHANNELS: Choice[] = [
  { value: 'sms', label: 'SMS', description: 'Order updates sent via text message' },
  { value: 'whatsapp', label: 'WhatsApp', description: 'Order updates sent via WhatsApp' },
  { value: 'email', label: 'Email', description: 'Order updates sent via email' },
  { value: 'sms_and_email', label: 'SMS + Email', description: 'Updates sent via both SMS and email' },
  {
    value: 'whatsapp_and_email',
    label: 'WhatsApp + Email',
    description: 'Updates sent via both WhatsApp and email',
  },
];

export const WHATSAPP_CONSENT: { value: string; label: string }[] = [
  { value: 'disabled', label: 'Disabled' },
  { value: 'opt_in', label: 'Opt-in' },
  { value: 'pre_selected', label: 'Pre-selected' },
];

export function mergeCheckout(stored: unknown): CheckoutSettings {
  const merged = fillDefaults(DEFAULT_CHECKOUT, stored);
  const tips = merged.tipping_options.filter((t) => typeof t === 'number' && Number.isFinite(t));
  return { ...merged, tipping_options: tips.length > 0 ? tips : DEFAULT_TIPS };
}

/** SMS marketing is never offered, whatever was stored. */
export function mergeCustomerConfig(stored: unknown): CustomerConfig {
  return { ...fillDefaults(DEFAULT_CUSTOMER_CONFIG, stored), sms_marketing: 'disabled' };
}

const THREE_STEPS: FieldSetting[] = ['hidden', 'optional', 'required'];
const TWO_STEPS: FieldSetting[] = ['hidden', 'optional'];

export type CheckoutField = 'company_field' | 'address_line2_field' | 'phone_field';

/** The setting a tap moves a field to; a value outside the field's cycle moves to hidden. */
export function nextFieldSetting(field: CheckoutField, current: string): FieldSetting {
  const cycle = field === 'address_line2_field' ? TWO_STEPS : THREE_STEPS;
  const at = cycle.indexOf(current as FieldSetting);
  if (at < 0) return 'hidden';
  return cycle[(at + 1) % cycle.length] as FieldSetting;
}

export function fieldSettingLabel(value: string): string {
  return value ? value.charAt(0).toUpperCase() + value.slice(1) : '';
}

/** A tip field keeps its digits (two at most); an empty field is 0. */
export function tipValue(text: string): number {
  const digits = text.replace(/\D/g, '').slice(0, 2);
  return digits ? Number(digits) : 0;
}
