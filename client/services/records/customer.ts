import type { SyncedRow } from './base';

export interface CustomerAddress {
  _id?: string;
  address_line_1?: string;
  address_line_2?: string;
  city?: string;
  state?: string;
  postal_code?: string;
  country?: string;
  is_default?: boolean;
}

export interface MarketingConsent {
  email?: boolean;
  sms?: boolean;
  email_opted_in_at?: string;
  sms_opted_in_at?: string;
  source?: string;
}

/** Customer record (a "buyer" on the service). */
export interface Customer extends SyncedRow {
  first_name?: string;
  last_name?: string;
  name?: string;
  /** Sent lower-cased. */
  email?: string;
  phone?: string;
  kra_pin?: string;
  status?: string;
  tax_exempt?: boolean;
  tax_exemptions?: unknown;
  locale?: string;
  currency?: string;
  gender?: string;
  marketing_opt_in?: boolean;
  marketing_consent?: MarketingConsent;
  customer_tags?: string[];
  metafields?: unknown;
  notes?: string;
  addresses?: CustomerAddress[];
  default_address?: string;
  email_verified?: boolean;
  phone_verified?: boolean;
  total_orders?: number;
  /** Cents. */
  total_spent?: number;
  last_login_at?: string;
  loyalty_tier?: string;
  loyalty_points?: number;
  company_contacts?: unknown[];
}
