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

export const staffMemberSchema = z.looseObject({
  _id: z.string(),
  first_name: z.string().nullish(),
  last_name: z.string().nullish(),
  email: z.string().nullish(),
  role: z.string().nullish(),
  permissions: z.array(z.string()).nullish(),
  status: z.string().nullish(),
  last_login_at: z.string().nullish(),
});
export type StaffMember = z.infer<typeof staffMemberSchema>;

export const invitationSchema = z.looseObject({
  _id: z.string(),
  email: z.string(),
  role: z.string().nullish(),
  expires_at: z.string(),
});
export type Invitation = z.infer<typeof invitationSchema>;

export const staffListSchema = z.looseObject({
  staff: z.array(staffMemberSchema).default([]),
  invitations: z.array(invitationSchema).default([]),
});
export type StaffList = z.infer<typeof staffListSchema>;

export const inviteLinkSchema = z.looseObject({ invite_link: z.string().optional() });
