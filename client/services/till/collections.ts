// The collection chips of the grid: the shop's first 100 collections, cached for offline starts.
import { collectionAPI } from '../api/collections';
import { storage } from '../sync';

export interface TillCollection {
  _id: string;
  title: string;
}

const cacheKey = (sellerId: string) => `pos_collections.${sellerId}`;

export function collectionsOf(reply: unknown): TillCollection[] {
  const list = Array.isArray(reply)
    ? reply
    : typeof reply === 'object' && reply !== null
      ? ((reply as Record<string, unknown>).collections ?? (reply as Record<string, unknown>).data)
      : null;
  if (!Array.isArray(list)) return [];
  return list.flatMap((entry: unknown) => {
    if (typeof entry !== 'object' || entry === null) return [];
    const e = entry as Record<string, unknown>;
    const id = e._id == null ? '' : String(e._id);
    if (!id) return [];
    const title =
      typeof e.title === 'string' && e.title
        ? e.title
        : typeof e.name === 'string' && e.name
          ? e.name
          : 'Untitled';
    return [{ _id: id, title }];
  });
}

export async function loadCollections(sellerId: string | null | undefined): Promise<TillCollection[]> {
  if (!sellerId) throw new Error('POS collections require a business account');
  try {
    const reply = await collectionAPI.list({ limit: 100 });
    const list = collectionsOf(reply.data);
    await storage.set(cacheKey(sellerId), list);
    return list;
  } catch {
    console.warn('[pos/collections] Could not refresh business collections');
    const cached = await storage.get(cacheKey(sellerId));
    return collectionsOf(cached);
  }
}
