import { api } from './client';

type Body = Record<string, unknown>;
const base = '/sellers/me/print-templates';

export const printTemplateAPI = {
  list: async (type?: string): Promise<unknown[]> => {
    const { data } = await api.get<unknown>(base, { params: { type: type || undefined } });
    const templates =
      typeof data === 'object' && data !== null && 'templates' in data ? data.templates : null;
    return Array.isArray(templates) ? templates : [];
  },
  get: async (id: string) => (await api.get(`${base}/${id}`)).data,
  create: async (body: Body) => (await api.post(base, body)).data,
  update: async (id: string, body: Body): Promise<void> => {
    await api.put(`${base}/${id}`, body);
  },
  delete: async (id: string): Promise<void> => {
    await api.delete(`${base}/${id}`);
  },
};
