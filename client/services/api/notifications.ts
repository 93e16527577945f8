// In-app notifications, their preferences and the WhatsApp alert recipients.
import { api } from './client';

type Body = Record<string, unknown>;

function member(data: unknown, key: string): unknown {
  return typeof data === 'object' && data !== null ? (data as Record<string, unknown>)[key] : undefined;
}

function count(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export const notificationsAPI = {
  list: async (query: { limit?: number; before?: string } = {}) => {
    const { data } = await api.get('/sellers/me/notifications', { params: query });
    return { items: list(member(data, 'items')), unread_count: count(member(data, 'unread_count')) };
  },
  unreadCount: async () => {
    const { data } = await api.get('/sellers/me/notifications/unread-count');
    return count(member(data, 'unread_count'));
  },
  markRead: async (body: { ids: string[] } | { all: true }) => {
    const { data } = await api.post('/sellers/me/notifications/mark-read', body);
    return { modified: count(member(data, 'modified')), unread_count: count(member(data, 'unread_count')) };
  },
};

export const notificationPreferencesAPI = {
  get: async () => (await api.get('/sellers/me/notification-preferences')).data,
  update: async (body: Body) => (await api.put('/sellers/me/notification-preferences', body)).data,
  catalog: async () => (await api.get('/sellers/me/notification-preferences/events')).data,
};

const recipients = '/sellers/me/whatsapp-recipients';

export const whatsappRecipientsAPI = {
  list: async () => ({ items: list(member((await api.get(recipients)).data, 'items')) }),
  add: async (body: Body) => (await api.post(recipients, body)).data,
  verify: async (id: string, pin: string) => (await api.post(`${recipients}/${id}/verify`, { pin })).data,
  resend: async (id: string): Promise<void> => {
    await api.post(`${recipients}/${id}/resend-otp`);
  },
  patch: async (id: string, body: Body) => (await api.patch(`${recipients}/${id}`, body)).data,
  softDelete: async (id: string): Promise<void> => {
    await api.delete(`${recipients}/${id}`);
  },
};
