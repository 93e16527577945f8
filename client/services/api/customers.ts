// Customers are "buyers" on the service.
import { api } from './client';
import type { Query } from './http';

type Body = Record<string, unknown>;

const IMPORT_CHECK_TIMEOUT_MS = 60_000;
const BULK_FILE_TIMEOUT_MS = 120_000;

export interface CustomerListQuery extends Query {
  limit?: number;
  search?: string;
  segment_id?: string;
  sort?: string;
  sort_dir?: string;
}

export type ExportFilters = Record<
  string,
  string | number | boolean | readonly (string | number)[] | null | undefined
>;

/** Export filters as a query: empty entries are left out and lists are joined by commas. */
export function exportQuery(filters: ExportFilters): Query {
  const query: Query = {};
  for (const [key, value] of Object.entries(filters)) {
    if (value === null || value === undefined || value === '') continue;
    query[key] = Array.isArray(value) ? value.join(',') : (value as string | number | boolean);
  }
  return query;
}

export const customerAPI = {
  list: (query?: CustomerListQuery) => api.get('/buyers', { params: query }),
  get: (id: string) => api.get(`/buyers/${id}`),
  create: (body: Body) => api.post('/buyers', body),
  update: (id: string, body: Body) => api.patch(`/buyers/${id}`, body),
  delete: (id: string, force?: boolean) =>
    api.delete(`/buyers/${id}`, { params: force ? { force: true } : undefined }),
  merge: (id: string, duplicateIds: string[], dryRun = false) =>
    api.post(`/buyers/${id}/merge`, { duplicate_ids: duplicateIds, dry_run: dryRun }),
  sendInvite: (id: string) => api.post(`/buyers/${id}/invite`),
  requestData: (id: string) => api.post(`/buyers/${id}/gdpr-request`),
  erase: (id: string) => api.post(`/buyers/${id}/gdpr-erase`),
  bulk: (body: Body) => api.post('/buyers/bulk', body),
  exportCsv: (filters: ExportFilters = {}) =>
    api.post<Blob>('/buyers/export', undefined, {
      params: exportQuery(filters),
      responseType: 'blob',
      timeout: BULK_FILE_TIMEOUT_MS,
    }),
  importPreflight: (form: FormData) =>
    api.post('/buyers/import/preflight', form, { timeout: IMPORT_CHECK_TIMEOUT_MS }),
  importCsv: (form: FormData) => api.post('/buyers/import', form, { timeout: BULK_FILE_TIMEOUT_MS }),
  segments: {
    list: () => api.get('/buyers/segments'),
    get: (id: string) => api.get(`/buyers/segments/${id}`),
    create: (body: Body) => api.post('/buyers/segments', body),
    update: (id: string, body: Body) => api.patch(`/buyers/segments/${id}`, body),
    delete: (id: string) => api.delete(`/buyers/segments/${id}`),
    evaluate: (body: Body) => api.post('/buyers/segments/evaluate', body),
  },
  storeCredit: {
    adjust: (id: string, body: Body) => api.post(`/buyers/${id}/store-credit/adjust`, body),
    transactions: (id: string) => api.get(`/buyers/${id}/store-credit/transactions`),
  },
};
