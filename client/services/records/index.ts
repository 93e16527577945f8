// One typed record per synchronised table; the sync layer and the screens share these.
import type { Customer } from './customer';
import type { Order } from './order';
import type { Product } from './product';
import type { PurchaseOrder } from './purchaseOrder';
import type { Segment } from './segment';
import type { Staff } from './staff';
import type { Supplier } from './supplier';
import type { Refund, TillSession } from './till';

export type { AnyRow, MediaRef, SyncedRow } from './base';
export type * from './customer';
export type * from './order';
export type * from './product';
export type * from './purchaseOrder';
export type * from './segment';
export type * from './staff';
export type * from './supplier';
export type * from './till';

/** The synchronised tables, in their fixed order; the till's shifts and refunds come last. */
export const SYNC_TABLES = [
  'products',
  'orders',
  'customers',
  'staff',
  'suppliers',
  'purchase_orders',
  'segments',
  'till_sessions',
  'refunds',
] as const;

export type SyncTableName = (typeof SYNC_TABLES)[number];

export interface SyncTableRows {
  products: Product;
  orders: Order;
  customers: Customer;
  staff: Staff;
  suppliers: Supplier;
  purchase_orders: PurchaseOrder;
  segments: Segment;
  till_sessions: TillSession;
  refunds: Refund;
}

export function isSyncTable(name: unknown): name is SyncTableName {
  return typeof name === 'string' && (SYNC_TABLES as readonly string[]).includes(name);
}
