// The order-shaped record that receipts and print documents are made from: a stored order or the
// record the tender sheet builds. Every field is optional because both sources leave different gaps.

export interface ReceiptAddress {
  full_name?: string | null;
  first_name?: string | null;
  last_name?: string | null;
  address_line_1?: string | null;
  address1?: string | null;
  address_line_2?: string | null;
  address2?: string | null;
  city?: string | null;
  state?: string | null;
  province?: string | null;
  postal_code?: string | null;
  zip?: string | null;
  country?: string | null;
  phone?: string | null;
  tax_id?: string | null;
}

export interface ReceiptItem {
  title?: string | null;
  variant_title?: string | null;
  variant_name?: string | null;
  sku?: string | null;
  quantity?: number | null;
  price?: number | null;
  image?: string | { url?: string | null } | null;
}

/** One payment of a sale as the receipt lists it after the totals. */
export interface ReceiptPayment {
  method?: string | null;
  amount?: number | null;
  /** Cash handed over, when more than the cash part. */
  tendered?: number | null;
  change?: number | null;
  /** The M-Pesa receipt code or the card reference. */
  reference?: string | null;
}

export interface ReceiptRecord {
  _id?: string | null;
  order_number?: string | number | null;
  currency?: string | null;
  created_at?: string | null;
  customer?: {
    first_name?: string | null;
    last_name?: string | null;
    email?: string | null;
    phone?: string | null;
  } | null;
  shipping_address?: ReceiptAddress | null;
  billing_address?: ReceiptAddress | null;
  payment?: { method?: string | null; status?: string | null } | null;
  items?: ReceiptItem[] | null;
  subtotal?: number | null;
  discount?: number | null;
  shipping_cost?: number | null;
  tax?: number | null;
  service_fee?: number | null;
  total?: number | null;
  etims_qr_url?: string | null;
  etims_cu_number?: string | null;
  etims_invoice_number?: string | null;
  etims_synced_at?: string | null;
  client_uuid?: string | null;
  notes?: string | null;
  fulfillment_status?: string | null;
  payments?: ReceiptPayment[] | null;
}

/** The parts of the shop's seller record that receipts and documents print. */
export interface PrintSeller {
  store_name?: string | null;
  phone?: string | null;
  business_email?: string | null;
  email?: string | null;
  tax_id?: string | null;
  currency?: string | null;
  logo?: { url?: string | null } | string | null;
  banner?: { url?: string | null } | string | null;
  locations?: { address?: string | null; city?: string | null; country?: string | null }[] | null;
}
