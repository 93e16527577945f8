import { api } from './client';
import { resource } from './resource';

const { delete: deleteDraft, ...base } = resource('/invoices');

export const invoiceAPI = {
  ...base,
  deleteDraft,
  // Sending and reminding mail the customer: a key held by the caller makes a resend mail nothing twice.
  send: (id: string, clientUuid?: string) =>
    api.post(`/invoices/${id}/send`, clientUuid ? { client_uuid: clientUuid } : {}),
  markPaid: (id: string) => api.post(`/invoices/${id}/mark-paid`),
  void: (id: string, reason: string) => api.post(`/invoices/${id}/void`, { reason }),
  remind: (id: string, clientUuid?: string) =>
    api.post(`/invoices/${id}/remind`, clientUuid ? { client_uuid: clientUuid } : {}),
  searchCustomers: (q?: string) => api.get('/invoices/customers/search', { params: { q: q || undefined } }),
  unbilledOrders: (customerId: string) => api.get(`/invoices/customers/${customerId}/unbilled-orders`),
};
