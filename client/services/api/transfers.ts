import { api } from './client';
import type { Query } from './http';
import { resource } from './resource';

export const transferAPI = {
  ...resource('/transfers'),
  send: (id: string) => api.post(`/transfers/${id}/send`),
  receive: (id: string, body: Record<string, unknown>) => api.post(`/transfers/${id}/receive`, body),
  locationStock: (locationId: string, query?: Query) =>
    api.get(`/transfers/locations/${locationId}/products`, { params: query }),
};
