import type { SyncedRow } from './base';

export interface Supplier extends SyncedRow {
  company?: string;
  contact_name?: string;
  email?: string;
  phone?: string;
  /** Digits only. */
  whatsapp?: string;
  country_region?: string;
  city?: string;
  address?: string;
  apartment?: string;
  postal_code?: string;
  /** Set when the supplier has an account on the network. */
  tendora_account_id?: string;
  /** Cents. */
  total_spent?: number;
  active_po_count?: number;
}
