// The till's own synchronised records: a shift at one branch and device, and a refund of a sale.
// Amounts are sale amounts, in shillings.
import type { SyncedRow } from './base';

export type CashMovementKind = 'in' | 'out';

export interface CashMovement {
  id: string;
  kind: CashMovementKind;
  amount: number;
  reason: string;
  at: string;
}

export interface TillSession extends SyncedRow {
  client_uuid?: string;
  status?: 'open' | 'closed';
  location_id?: string;
  location_name?: string;
  device_id?: string;
  opened_by?: string;
  opened_at?: string;
  opening_float?: number;
  movements?: CashMovement[];
  closed_at?: string;
  counted_cash?: number;
  /** Notes and coins counted, by face value in shillings. */
  counted_denominations?: Record<string, number>;
  expected_cash?: number;
  difference?: number;
}

export type RefundMethod = 'cash' | 'mpesa' | 'store_credit';

export interface RefundLine {
  /** The sold line's `_id`, else its place in the order. */
  line_key: string;
  product_id?: string;
  variant_id?: string;
  title?: string;
  variant_name?: string;
  quantity: number;
  price: number;
  amount: number;
}

export interface Refund extends SyncedRow {
  client_uuid?: string;
  order_id?: string;
  order_number?: string;
  items?: RefundLine[];
  amount?: number;
  method?: RefundMethod | string;
  reference?: string;
  customer_id?: string;
  location_id?: string;
  till_session_id?: string;
  reason?: string;
  credit_note_number?: string;
  credit_note_status?: 'pending' | 'issued' | string;
  original_invoice_number?: string;
  etims_cu_number?: string;
  etims_qr_url?: string;
  problem?: string;
}
