// Carries a product saved through the API client into the local product table, so the till and the
// product list show it before the next pull.
import type { AnyRow, Product } from '../records';
import { getTableStore } from './tables';

export interface ProductWrite {
  operation: 'create' | 'update' | 'delete';
  id?: string;
  /** The reply body. */
  data?: unknown;
  /** The changes sent. */
  patch?: Record<string, unknown>;
  /** False once the user logged out or changed account since the request was sent. */
  isCurrentSession: () => boolean;
  fetchProduct: (id: string) => Promise<unknown>;
}

function asProduct(value: unknown): (Product & AnyRow) | null {
  if (typeof value !== 'object' || value === null) return null;
  const id = (value as { _id?: unknown })._id;
  return typeof id === 'string' && id !== '' ? (value as Product & AnyRow) : null;
}

export async function publishProductWrite(write: ProductWrite): Promise<void> {
  const store = getTableStore('products');
  // Merging into a table not yet read from storage would cost the stored rest of the row.
  await store.hydrate();
  if (!write.isCurrentSession()) return;
  if (write.operation === 'delete') {
    if (!write.id) throw new Error('A deleted product requires an ID');
    store.applyLocal('delete', { _id: write.id });
    return;
  }
  const saved = asProduct(write.data);
  const productId = saved?._id ?? write.id;
  if (!productId) throw new Error('Saved product response is missing its ID');
  store.applyLocal('upsert', {
    ...(store.getSnapshot().rows.get(productId) ?? {}),
    ...(write.patch ?? {}),
    ...(saved ?? {}),
    _id: productId,
  });
  if (saved) return;

  const written = store.getSnapshot().rows.get(productId);
  void (async () => {
    const fetched = asProduct(await write.fetchProduct(productId));
    if (!write.isCurrentSession() || store.getSnapshot().rows.get(productId) !== written) return;
    if (fetched?._id !== productId) throw new Error('Product read-back returned an invalid product');
    store.applyLocal('upsert', fetched);
  })().catch((err: unknown) => {
    console.warn('[sync/products] Could not refresh the saved product', err);
  });
}
