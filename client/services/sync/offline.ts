// Business actions turned into outbox entries: they take effect locally at once and reach the
// service later. The centre is the local sale, a complete paid and fulfilled order made on the device.
import { receiptHost } from '../config';
import type { AnyRow, Order, OrderLine, SalePaymentPart } from '../records';
import { mintId, mintObjectIdHex } from './ids';
import { enqueueDelete, enqueueSale, enqueueUpsert, latestQueuedUpsert } from './outbox';

export { mintObjectIdHex };

export const OFFLINE_PRODUCT_FIELDS = [
  'title',
  'description',
  'short_desc',
  'bullet_points',
  'price',
  'compare_at',
  'cost_price',
  'tax_class',
  'tax_inclusive',
  'kra_hs_code',
  'tags',
  'condition',
  'attributes',
  'stock',
  'low_stock_alert',
  'sku',
  'barcode',
  'barcode_type',
  'min_order_qty',
  'max_order_qty',
  'allow_backorder',
  'return_policy',
  'status',
] as const;

export const OFFLINE_CUSTOMER_FIELDS = [
  'first_name',
  'last_name',
  'phone',
  'locale',
  'currency',
  'gender',
  'notes',
  'email',
  'marketing_opt_in',
  'tax_exempt',
  'tax_exemptions',
  'customer_tags',
  'metafields',
  'marketing_consent',
  'addresses',
  'kra_pin',
] as const;

/** Two decimals, halves rounded towards positive infinity. */
export function round2(value: number): number {
  return Math.round(value * 100) / 100;
}

export function canSellOffline({ buyerKraPin }: { buyerKraPin?: string | null }): boolean {
  return !buyerKraPin || buyerKraPin.trim() === '';
}

export interface OfflineOrderItem {
  title: string;
  price: number;
  quantity: number;
  product_id?: string;
  variant_id?: string;
  variant_name?: string;
  image?: string;
  discount?: number;
}

export interface OfflineOrderInput {
  sellerId: string;
  items: OfflineOrderItem[];
  customer?: { name?: string; email?: string; phone?: string };
  discountAmount?: number;
  discountType?: 'amount' | 'percentage';
  discountValue?: number;
  shippingAmount?: number;
  serviceFeeAmount?: number;
  serviceFeeRate?: number;
  currency?: string;
  paymentMethod?: string;
  notes?: string;
  locationId?: string;
  locationName?: string;
  /** Each payment of the sale (cash tendered and change, M-Pesa codes). */
  payments?: SalePaymentPart[];
  /** The till shift the sale counts toward. */
  tillSessionId?: string;
  /** The key of an earlier request for this same sale that got no answer: the sale keeps it. */
  clientUuid?: string;
}

export interface OfflineOrderResult {
  clientUuid: string;
  orderId: string;
  orderNumber: string;
  receiptUrl: string;
  total: number;
}

/** The public receipt link of a sale; the receipt host setting is an HTTPS address in real builds. */
export function receiptRedirectUrl(clientUuid: string): string {
  return `${receiptHost()}/r/${encodeURIComponent(clientUuid)}`;
}

/**
 * Builds the order record of a local sale; pure apart from the ids and the clock it is given. The
 * receipt number is the device's next one; without it the number is formed from the mutation id.
 */
export function buildOfflineOrder(
  input: OfflineOrderInput,
  ids: { mutationId: string; orderId: string; lineId: () => string; orderNumber?: string },
  now: Date,
): Order & AnyRow {
  if (input.items.length === 0) throw new Error('offline order needs at least one item');
  const at = now.toISOString();
  let itemCount = 0;
  let subtotalSum = 0;
  const items: OrderLine[] = input.items.map((item) => {
    const subtotal = round2(item.price * item.quantity);
    itemCount += item.quantity;
    subtotalSum += subtotal;
    const line: OrderLine = {
      _id: ids.lineId(),
      title: item.title,
      variant_name: item.variant_name ?? '',
      image: item.image ?? '',
      price: item.price,
      quantity: item.quantity,
      subtotal,
      discount: round2(item.discount ?? 0),
      tax: 0,
      status: 'delivered',
      seller_id: input.sellerId,
    };
    if (item.product_id !== undefined) line.product_id = item.product_id;
    if (item.variant_id !== undefined) line.variant_id = item.variant_id;
    return line;
  });
  const subtotal = round2(subtotalSum);
  const discount = round2(input.discountAmount ?? 0);
  const shipping = round2(input.shippingAmount ?? 0);
  const serviceFee = round2(input.serviceFeeAmount ?? 0);
  const order: Order & AnyRow = {
    _id: ids.orderId,
    order_number: ids.orderNumber ?? `OFF-${ids.mutationId.slice(0, 6).toUpperCase()}`,
    client_uuid: ids.mutationId,
    items,
    item_count: itemCount,
    subtotal,
    shipping_cost: shipping,
    tax: 0,
    discount,
    discount_type: input.discountType ?? 'amount',
    discount_value: round2(input.discountValue ?? 0),
    service_fee: serviceFee,
    service_fee_rate: serviceFee > 0 ? (input.serviceFeeRate ?? 0) : 0,
    tip: 0,
    total: round2(subtotal - discount + shipping + serviceFee),
    currency: input.currency || 'KES',
    status: 'delivered',
    fulfillment_status: 'fulfilled',
    shipping_address: {
      full_name: input.customer?.name || 'Walk-in customer',
      email: input.customer?.email ?? '',
      phone: input.customer?.phone ?? '',
      country: 'Kenya',
    },
    payment: { status: 'paid', method: input.paymentMethod || 'cash', paid_at: at },
    etims_sync_status: 'pending',
    time_of_supply: at,
    notes: input.notes ?? '',
    source: 'app',
    platform: 'pos-offline',
    created_at: at,
    updated_at: at,
  };
  if (input.locationId) {
    order.location_id = input.locationId;
    order.location_name = input.locationName ?? '';
  }
  if (input.payments?.length) order.payments = input.payments.map((p) => ({ ...p }));
  if (input.tillSessionId) order.till_session_id = input.tillSessionId;
  return order;
}

/** Records a sale on the device and queues it; rejects (nothing queued) when it could not be stored. */
export async function createOfflineOrder(input: OfflineOrderInput): Promise<OfflineOrderResult> {
  const now = Date.now();
  const mutationId = input.clientUuid || mintId(now);
  const orderId = mintObjectIdHex(now);
  const build = (orderNumber: string) =>
    buildOfflineOrder(
      input,
      { mutationId, orderId, lineId: () => mintObjectIdHex(now), orderNumber },
      new Date(now),
    );
  // Refused before anything is queued, as an order without items must be.
  build('');
  const { row } = await enqueueSale(mutationId, build);
  const order = row as ReturnType<typeof buildOfflineOrder>;
  return {
    clientUuid: mutationId,
    orderId: order._id,
    orderNumber: order.order_number ?? '',
    receiptUrl: receiptRedirectUrl(mutationId),
    total: order.total ?? 0,
  };
}

/** True for a failure that carries no answer from the service: no connection, time-out, offline mode. */
export function isNetworkError(error: unknown): boolean {
  if (error === null || error === undefined || error === false) return false;
  if (typeof error !== 'object') return true;
  const response = (error as { response?: unknown }).response;
  if (response !== undefined && response !== null) return false;
  return true;
}

function keepFields(changes: Record<string, unknown>, fields: readonly string[]): Record<string, unknown> {
  const kept: Record<string, unknown> = {};
  for (const field of fields) {
    if (changes[field] !== undefined) kept[field] = changes[field];
  }
  return kept;
}

/** Queues a product edit; resolves with the names of the fields that were queued. */
export async function saveProductEditOffline(
  productId: string,
  changes: Record<string, unknown>,
): Promise<string[]> {
  const kept = keepFields(changes, OFFLINE_PRODUCT_FIELDS);
  const start = latestQueuedUpsert('products', productId)?.row ?? {};
  await enqueueUpsert('products', {
    ...start,
    ...kept,
    _id: productId,
    updated_at: new Date().toISOString(),
  });
  return Object.keys(kept);
}

export async function deleteProductOffline(productId: string): Promise<void> {
  await enqueueDelete('products', productId);
}

export async function saveCustomerEditOffline(
  customerId: string,
  changes: Record<string, unknown>,
): Promise<void> {
  const kept = keepFields(changes, OFFLINE_CUSTOMER_FIELDS);
  const start = latestQueuedUpsert('customers', customerId)?.row ?? {};
  await enqueueUpsert('customers', {
    ...start,
    ...kept,
    _id: customerId,
    updated_at: new Date().toISOString(),
  });
}

export async function createCustomerOffline(input: Record<string, unknown>): Promise<{ customerId: string }> {
  const email = typeof input.email === 'string' ? input.email.trim().toLowerCase() : '';
  if (!email) throw new Error('customer email is required');
  // The id the screen made for its online request, so both ways make the same customer.
  const given = typeof input._id === 'string' && /^[0-9a-f]{24}$/.test(input._id) ? input._id : null;
  const customerId = given ?? mintObjectIdHex();
  const now = new Date().toISOString();
  await enqueueUpsert('customers', {
    ...keepFields(input, OFFLINE_CUSTOMER_FIELDS),
    email,
    _id: customerId,
    created_at: now,
    updated_at: now,
  });
  return { customerId };
}
