import { api } from './client';
import type { Query } from './http';

type Body = Record<string, unknown>;

export interface OrderListQuery extends Query {
  page?: number;
  limit?: number;
  status?: string;
}

export const orderAPI = {
  list: (query?: OrderListQuery) => api.get('/orders', { params: query }),
  get: (id: string) => api.get(`/orders/${id}`),
  create: (body: Body) => api.post('/orders/seller', body),
  updateDraft: (id: string, body: Body) => api.put(`/orders/${id}/draft`, body),
  deleteDraft: (id: string) => api.delete(`/orders/${id}`),
  cancel: (id: string) => api.post(`/orders/${id}/cancel`),
  setShippingQuote: (id: string, cost: number) =>
    api.post(`/orders/${id}/shipping-quote`, { shipping_cost: cost }),
  fulfill: (id: string, body?: Body) => api.post(`/orders/${id}/fulfill`, body ?? {}),
  archive: (id: string) => api.post(`/orders/${id}/archive`),
  unarchive: (id: string) => api.post(`/orders/${id}/unarchive`),
  addNote: (id: string, note: string) => api.post(`/orders/${id}/notes`, { note }),
  updateTags: (id: string, tags: string[]) => api.patch(`/orders/${id}`, { tags }),
  sendInvoice: (id: string) => api.post(`/orders/${id}/send-invoice`),
  markPaid: (id: string) => api.post(`/orders/${id}/mark-paid`),
  retryEtims: (id: string) => api.post(`/orders/${id}/retry-etims`),
  downloadInvoicePdf: (id: string) => api.get<Blob>(`/orders/${id}/invoice-pdf`, { responseType: 'blob' }),
  abandonedCheckouts: (query?: Query) => api.get('/orders/abandoned', { params: query }),
  sendRecovery: (id: string) => api.post(`/orders/${id}/send-recovery`),
};
