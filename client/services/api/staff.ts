import { z } from 'zod';
import { api } from './client';
import type { SessionReply } from './auth';

type Body = Record<string, unknown>;

export const inviteInfoSchema = z.looseObject({
  status: z.string(),
  expired: z.boolean().optional(),
  email: z.string().optional(),
  store_name: z.string().optional(),
  role: z.string().optional(),
  store_logo: z.looseObject({ url: z.string() }).nullish(),
});
export type InviteInfo = z.infer<typeof inviteInfoSchema>;

export const staffAPI = {
  list: () => api.get('/staff'),
  invite: (body: Body) => api.post('/staff/invite', body),
  update: (id: string, body: Body) => api.put(`/staff/${id}`, body),
  updateMyProfile: (body: Body) => api.put('/staff/me', body),
  revoke: (id: string) => api.delete(`/staff/${id}`),
  revokeInvitation: (id: string) => api.delete(`/staff/invitations/${id}`),
  resendInvitation: (id: string) => api.post(`/staff/invitations/${id}/resend`),
  getInviteInfo: (token: string) => api.get<InviteInfo>(`/invites/${token}`),
  acceptInvite: (token: string, body: { first_name: string; last_name: string; password: string }) =>
    api.post<SessionReply>(`/invites/${token}/accept`, body),
};
