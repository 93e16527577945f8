import { api } from './client';
import { resource } from './resource';

export const supplierAPI = {
  ...resource('/suppliers'),
  profile: (id: string) => api.get(`/suppliers/${id}/profile`),
};
