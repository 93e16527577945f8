import { api } from './client';

type Body = Record<string, unknown>;
const base = '/sellers/me/themes';

export const themeAPI = {
  list: () => api.get(base),
  get: (id: string) => api.get(`${base}/${id}`),
  create: (body?: Body) => api.post(base, body ?? {}),
  update: (id: string, body: Body) => api.patch(`${base}/${id}`, body),
  delete: (id: string) => api.delete(`${base}/${id}`),
  templates: () => api.get(`${base}/templates`),
  publish: (id: string) => api.post(`${base}/${id}/publish`),
  duplicate: (id: string) => api.post(`${base}/${id}/duplicate`),
};
