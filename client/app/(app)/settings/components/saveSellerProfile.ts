// Writes seller fields and puts the answer in the session, so receipts, invoices and the till see the
// change at once.
import { sellerAPI, sellerSchema, type Seller } from '../../../../services/api/seller';
import { useAuthStore } from '../../../../stores/auth';

export async function saveSellerProfile(body: Record<string, unknown>): Promise<Seller> {
  const { data } = await sellerAPI.updateProfile(body);
  const reply = typeof data === 'object' && data !== null ? (data as Record<string, unknown>) : {};
  const seller = sellerSchema.parse(reply.seller ?? reply);
  useAuthStore.getState().setSeller(seller);
  return seller;
}

type Rec = Record<string, unknown>;

/** The session's seller record as loose fields, for the screens that read many of them. */
export function useSellerFields(): Rec {
  return (useAuthStore((s) => s.seller) ?? {}) as Rec;
}

export const textOf = (v: unknown): string => (typeof v === 'string' ? v : '');
export const recOf = (v: unknown): Rec => (typeof v === 'object' && v !== null ? (v as Rec) : {});
