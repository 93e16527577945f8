// Sign-in, registration and login-code operations. Paths under /auth/ stay reachable in offline mode.
import { z } from 'zod';
import { api } from './client';
import { sellerSchema } from './seller';

export const staffSessionSchema = z.looseObject({
  _id: z.string().optional(),
  first_name: z.string().optional(),
  last_name: z.string().optional(),
  email: z.string().optional(),
  role: z.string().optional(),
  avatar: z.looseObject({ url: z.string() }).nullish(),
  permissions: z.array(z.string()).optional(),
});
export type SessionStaff = z.infer<typeof staffSessionSchema>;

export const loginChallengeSchema = z.looseObject({
  challenge_id: z.string(),
  expires_at: z.string(),
  destinations: z.array(z.looseObject({ channel: z.string(), masked: z.string().optional() })),
});
export type LoginChallenge = z.infer<typeof loginChallengeSchema>;

export const codeDispatchSchema = z.looseObject({
  channel: z.string(),
  masked: z.string().optional(),
  resend_after_seconds: z.number().optional(),
  challenge_id: z.string().optional(),
});
export type CodeDispatch = z.infer<typeof codeDispatchSchema>;

/** A verified login, registration or invitation reply: what opens a session. */
export const sessionReplySchema = z.looseObject({
  token: z.string().optional(),
  /** Names this device within the shop; offline receipt numbers carry it. */
  device_code: z.string().optional(),
  seller: sellerSchema.nullish(),
  staff: staffSessionSchema.nullish(),
});
export type SessionReply = z.infer<typeof sessionReplySchema>;

export interface LoginPhoneStatus {
  phone?: string | null;
  verified_phone?: string | null;
  whatsapp_available?: boolean;
}

export interface RegisterBody {
  first_name: string;
  last_name: string;
  email: string;
  password: string;
  store_name: string;
  country: string;
  category: string;
  sales_channels: string[];
  experience_level: string;
}

export const authAPI = {
  /** The signed-in login as the service sees it now: the seller, the staff record and the keys held. */
  me: () => api.get<unknown>('/me'),
  register: (body: RegisterBody) => api.post<SessionReply>('/auth/register', body),
  login: (body: { email: string; password: string }) => api.post<unknown>('/auth/login', body),
  forgotPassword: (body: { email: string }) => api.post('/auth/forgot-password', body),
  resetPassword: (body: { email: string; code: string; new_password: string }) =>
    api.post('/auth/reset-password', body),
  changePassword: (body: { current_password: string; new_password: string }) =>
    api.post('/me/change-password', body),
  sendVerificationCode: (body: { email: string }) => api.post('/auth/send-verification-code', body),
  verifyEmail: (body: { email: string; code: string }) => api.post('/auth/verify-email', body),
  sendLoginCode: (body: { challenge_id: string; channel: string }) =>
    api.post<CodeDispatch>('/auth/send-login-code', body),
  verifyLoginCode: (body: { challenge_id: string; code: string }) =>
    api.post<SessionReply>('/auth/verify-login-code', body),
  loginPhoneStatus: () => api.get<LoginPhoneStatus>('/me/login-phone'),
  sendPhoneCode: (body: { phone: string; current_password: string }) =>
    api.post<CodeDispatch>('/me/login-phone/send-code', body),
  verifyPhoneCode: (body: { challenge_id: string; code: string }) =>
    api.post<LoginPhoneStatus>('/me/login-phone/verify', body),
  removeLoginPhone: (body: { current_password: string }) =>
    api.post<LoginPhoneStatus>('/me/login-phone/remove', body),
};
