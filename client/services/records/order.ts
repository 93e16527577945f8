import type { SyncedRow } from './base';

export type PaymentStatus = 'paid' | 'pending' | 'failed' | 'refunded' | 'cancelled';
export type FulfillmentStatus = 'fulfilled' | 'partial' | 'unfulfilled';
export type EtimsSyncStatus = 'synced' | 'pending' | 'failed' | 'failed_permanent' | 'skipped';

export interface OrderLine {
  _id?: string;
  product_id?: string;
  variant_id?: string;
  title?: string;
  variant_name?: string;
  variant_title?: string;
  sku?: string;
  /** An address, or an object with `url`. */
  image?: string | { url: string };
  price?: number;
  quantity?: number;
  subtotal?: number;
  discount?: number;
  tax?: number;
  fulfilled?: boolean;
  status?: string;
  seller_id?: string;
}

export interface OrderAddress {
  full_name?: string;
  first_name?: string;
  last_name?: string;
  email?: string;
  phone?: string;
  address_line_1?: string;
  address1?: string;
  address_line_2?: string;
  address2?: string;
  city?: string;
  state?: string;
  province?: string;
  postal_code?: string;
  zip?: string;
  country?: string;
  latitude?: number;
  longitude?: number;
}

export interface OrderPayment {
  status?: PaymentStatus | string;
  method?: string;
  paid_at?: string;
  mpesa_receipt?: string;
}

/** One payment of a sale paid by one or several methods. */
export interface SalePaymentPart {
  method: string;
  amount: number;
  tendered?: number;
  change?: number;
  reference?: string;
}

export interface OrderEvent {
  type?: string;
  status?: string;
  message?: string;
  description?: string;
  created_at?: string;
  timestamp?: string;
  actor_name?: string;
  author?: string;
  actor_type?: string;
}

export interface OrderCustomer {
  _id?: string;
  first_name?: string;
  last_name?: string;
  email?: string;
  phone?: string;
  company?: string;
  orders_count?: number;
}

/** Order record; amounts in shillings unless the order names another `currency`. */
export interface Order extends SyncedRow {
  /** "OFF-" and six characters while a sale recorded on this device awaits the service. */
  order_number?: string;
  /** The number the device gave the sale before the service numbered it. */
  offline_number?: string;
  offline_order_number?: string;
  client_uuid?: string;
  user_id?: string;
  status?: string;
  cancelled?: boolean;
  archived?: boolean;
  flagged?: boolean;
  archived_at?: string;
  channel?: string;
  platform?: string;
  source?: string;
  location_id?: string;
  location_name?: string;
  currency?: string;
  items?: OrderLine[];
  item_count?: number;
  subtotal?: number;
  discount?: number;
  discount_type?: 'amount' | 'percentage' | string;
  discount_value?: number;
  shipping_cost?: number;
  tax?: number;
  tax_rate?: number;
  service_fee?: number;
  service_fee_rate?: number;
  tip?: number;
  total?: number;
  payment?: OrderPayment;
  /** Each payment, with cash tendered and change; absent on sales made before they were kept. */
  payments?: SalePaymentPart[];
  till_session_id?: string;
  refund_status?: 'refunded' | 'partially_refunded' | string;
  refunded_amount?: number;
  fulfillment_status?: FulfillmentStatus | string;
  delivery_status?: string;
  delivery_method?: string;
  carrier?: string;
  tracking_number?: string;
  tags?: string[];
  notes?: string;
  internal_notes?: OrderEvent[];
  timeline?: OrderEvent[];
  customer?: OrderCustomer;
  shipping_address?: OrderAddress;
  billing_address?: OrderAddress;
  pay_url?: string;
  invoice_id?: string;
  etims_sync_status?: EtimsSyncStatus | string;
  etims_cu_number?: string;
  etims_invoice_number?: string;
  etims_qr_url?: string;
  etims_last_error?: string;
  time_of_supply?: string;
  recovery_email_sent?: boolean;
  recovery_email_sent_at?: string;
  /**
   * Set on this device only, when the service refused a sale recorded here for good: the reason it
   * gave. The sale stays in the local table so the orders screens can show it instead of losing it.
   */
  sync_rejected_reason?: string;
  sync_rejected_at?: string;
}
