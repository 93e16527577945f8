// The till's requests. A sale carries a client-made `client_uuid` so a resend after a lost reply is
// recognised by the service instead of recording the sale twice.
import { z } from 'zod';
import { api } from './client';

export interface PosSaleItem {
  product_id: string;
  variant_id?: string;
  title?: string;
  quantity: number;
  price: number;
  [key: string]: unknown;
}

export interface PosSaleBody {
  client_uuid: string;
  items: PosSaleItem[];
  payment_method: string;
  customer?: Record<string, unknown> | null;
  discount?: number;
  notes?: string;
  tax_id?: string;
  location_id?: string;
  [key: string]: unknown;
}

export interface PosCheckoutBody extends PosSaleBody {
  /** The M-Pesa number for the payment prompt. */
  phone?: string;
}

export const posSaleReplySchema = z.looseObject({
  client_uuid: z.string(),
  order_id: z.string(),
  order_number: z.string(),
  total: z.number(),
});
export type PosSaleReply = z.infer<typeof posSaleReplySchema>;

export const posAPI = {
  checkout: (body: PosCheckoutBody) => api.post('/sellers/me/pos/checkout', body),
  sale: (body: PosSaleBody) => api.post<PosSaleReply>('/sellers/me/pos/sale', body),
  paymentStatus: (orderId: string) => api.get(`/sellers/me/pos/orders/${orderId}/payment-status`),
  retryStk: (orderId: string, phone?: string) =>
    api.post(`/sellers/me/pos/orders/${orderId}/retry-stk`, phone ? { phone } : {}),
  /** The till gave up a prompt or card checkout; a payment that still arrives is kept apart. */
  cancelPayment: (orderId: string) => api.post(`/sellers/me/pos/orders/${orderId}/cancel`, {}),
  validateVoucher: (body: { code: string; subtotal_cents: number; [key: string]: unknown }) =>
    api.post('/sellers/me/pos/voucher/validate', body),
};
