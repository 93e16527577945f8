import { api } from './client';
import type { Query } from './http';
import { resource } from './resource';

export const purchaseOrderAPI = {
  ...resource('/purchase-orders'),
  exportPdf: (id: string) => api.get<Blob>(`/purchase-orders/${id}/pdf`, { responseType: 'blob' }),
  receiveGoods: (id: string, body: Record<string, unknown>) =>
    api.post(`/purchase-orders/${id}/receive`, body),
  getByShareToken: (token: string) => api.get(`/purchase-orders/share/${token}`),
  acceptByShareToken: (token: string) => api.post(`/purchase-orders/share/${token}/accept`),
  declineByShareToken: (token: string, reason?: string) =>
    api.post(`/purchase-orders/share/${token}/decline`, { reason: reason ?? '' }),
  fulfill: (id: string) => api.post(`/purchase-orders/${id}/fulfill`),
  send: (id: string) => api.post(`/purchase-orders/${id}/send`),
  incoming: (query?: Query) => api.get('/purchase-orders/incoming', { params: query }),
};
