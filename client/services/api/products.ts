// Products. Every successful write is carried into the local product table, so the till and the
// product list show it before the next pull.
import type { Product } from '../records';
import { getCacheGeneration, publishProductWrite } from '../sync';
import { api } from './client';
import type { ApiResponse, PreparedRequest, Query, RequestConfig } from './http';
import { readStoredToken } from './session';

type Body = Record<string, unknown>;

export interface MyProductsQuery extends Query {
  search?: string;
  status?: string;
  low_stock?: boolean;
  collection_id?: string;
  limit?: number;
}

async function fetchProduct(id: string): Promise<unknown> {
  return (await api.get(`/products/${id}`)).data;
}

/** The write still belongs to the session that sent it: no logout, no other account, no cleared tables. */
function sessionTest(generation: number, request: PreparedRequest): () => boolean {
  return () => {
    const token = readStoredToken();
    return (
      getCacheGeneration() === generation &&
      token !== null &&
      request.headers.Authorization === `Bearer ${token}`
    );
  };
}

async function publishing<T>(
  operation: 'create' | 'update' | 'delete',
  send: () => Promise<ApiResponse<T>>,
  id?: string,
  patch?: Body,
): Promise<ApiResponse<T>> {
  const generation = getCacheGeneration();
  const res = await send();
  await publishProductWrite({
    operation,
    id,
    data: res.data,
    patch,
    isCurrentSession: sessionTest(generation, res.request),
    fetchProduct,
  });
  return res;
}

export const productAPI = {
  list: (query?: Query) => api.get('/products', { params: query }),
  listMine: (query?: MyProductsQuery) => api.get('/products/me', { params: query }),
  get: (id: string, config?: RequestConfig) => api.get<Product>(`/products/${id}`, config),
  create: (body: Body, config?: RequestConfig) =>
    publishing('create', () => api.post<Product>('/products', body, config)),
  update: (id: string, body: Body, config?: RequestConfig) =>
    publishing('update', () => api.put<Product>(`/products/${id}`, body, config), id, body),
  delete: (id: string) => publishing('delete', () => api.delete(`/products/${id}`), id),
};
