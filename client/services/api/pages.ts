import { api } from './client';
import type { Query } from './http';

type Body = Record<string, unknown>;

export const pageAPI = {
  list: async (query?: Query) => (await api.get('/pages', { params: query })).data,
  get: async (id: string) => (await api.get(`/pages/${id}`)).data,
  create: async (body: Body) => (await api.post('/pages', body)).data,
  update: async (id: string, body: Body) => (await api.put(`/pages/${id}`, body)).data,
  delete: async (id: string): Promise<void> => {
    await api.delete(`/pages/${id}`);
  },
};
