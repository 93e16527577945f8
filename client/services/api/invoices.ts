import { api } from './client';
import { resource } from './resource';

const { delete: deleteDraft, ...base } = resource('/invoices');

export const invoiceAPI = {
  ...base,
  deleteDraft,
  send: (id: string) => api.post(`/invoices/${id}/send`),
  markPaid: (id: string) => api.post(`/invoices/${id}/mark-paid`),
  void: (id: string, reason: string) => api.post(`/invoices/${id}/void`, { reason }),
  remind: (id: string) => api.post(`/invoices/${id}/remind`),
  searchCustomers: (q?: string) => api.get('/invoices/customers/search', { params: { q: q || undefined } }),
  unbilledOrders: (customerId: string) => api.get(`/invoices/customers/${customerId}/unbilled-orders`),
};
