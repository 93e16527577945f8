import { api } from './client';
import { resource } from './resource';

const { delete: deactivate, ...base } = resource('/gift-cards');

export const giftCardAPI = {
  ...base,
  deactivate,
  sendNotification: (id: string) => api.post(`/gift-cards/${id}/send-notification`),
  lookup: (code: string) => api.post('/gift-cards/lookup', { code }),
  redeem: (body: Record<string, unknown>) => api.post('/gift-cards/redeem', body),
};
