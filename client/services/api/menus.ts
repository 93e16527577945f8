import { api } from './client';
import type { Query } from './http';

type Body = Record<string, unknown>;

export const menuAPI = {
  list: async (query?: Query): Promise<unknown> => {
    const { data } = await api.get<unknown>('/menus', { params: query });
    if (typeof data === 'object' && data !== null && 'menus' in data && data.menus != null) return data.menus;
    return data;
  },
  get: async (id: string) => (await api.get(`/menus/${id}`)).data,
  create: async (body: Body) => (await api.post('/menus', body)).data,
  update: async (id: string, body: Body) => (await api.put(`/menus/${id}`, body)).data,
  delete: async (id: string): Promise<void> => {
    await api.delete(`/menus/${id}`);
  },
};
