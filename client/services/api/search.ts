import { api } from './client';
import type { Query } from './http';

export const searchAPI = {
  users: (q: string) => api.get('/search/users', { params: { q, limit: 10 } }),
};

export const accountSearchAPI = {
  search: (q: string, options: { limit?: number; type?: string } = {}) =>
    api.get('/search/accounts', { params: { q, limit: options.limit, type: options.type } }),
  resolve: (ids: string[]) => api.get('/search/accounts/resolve', { params: { ids: ids.join(',') } }),
};

export const placesAPI = {
  autocomplete: (input: string, country?: string, types?: string) =>
    api.get('/places/autocomplete', { params: { input, country, types } }),
  details: (placeId: string) => api.get('/places/details', { params: { place_id: placeId } }),
};

export const reviewAPI = {
  listByProduct: (productId: string, query?: Query) =>
    api.get(`/reviews/product/${productId}`, { params: query }),
};

export const categoryAPI = {
  list: (config?: { params?: Query }) => api.get('/categories', config),
  get: (id: string) => api.get(`/categories/${id}`),
};
