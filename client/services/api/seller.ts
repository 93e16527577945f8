// The signed-in shop: profile, locations, payouts, verification, finance, programs and domains.
import { z } from 'zod';
import { api } from './client';
import type { Query } from './http';

const mediaSchema = z.looseObject({ url: z.string() });

/** The seller record: the shop owner's account. Only the fields the shell reads are checked. */
export const sellerSchema = z.looseObject({
  _id: z.string().min(1),
  store_name: z.string().nullish(),
  first_name: z.string().nullish(),
  last_name: z.string().nullish(),
  email: z.string().nullish(),
  logo: mediaSchema.nullish(),
  avatar: mediaSchema.nullish(),
});
export type Seller = z.infer<typeof sellerSchema>;

export interface PayoutSettings {
  payout_method?: string;
  mpesa_type?: string;
  mpesa_phone?: string;
  manual_payments?: unknown;
  pass_fees_to_buyer?: boolean;
  [key: string]: unknown;
}

export interface LocationBody {
  name: string;
  address?: string;
  city?: string;
  country?: string;
  [key: string]: unknown;
}

type Body = Record<string, unknown>;
const me = '/sellers/me';
const DOMAIN_LOOKUP_TIMEOUT_MS = 30_000;

export const sellerAPI = {
  getProfile: () => api.get<unknown>(me),
  updateProfile: (body: Body) => api.put(me, body),
  getDashboard: () => api.get(`${me}/dashboard`),
  sendChangeEmailCode: (body: { new_email: string }) => api.post(`${me}/change-email/send-code`, body),
  verifyChangeEmail: (body: { new_email: string; code: string }) =>
    api.post(`${me}/change-email/verify`, body),

  getLocations: () => api.get(`${me}/locations`),
  addLocation: (body: LocationBody) => api.post(`${me}/locations`, body),
  updateLocation: (id: string, body: Body) => api.put(`${me}/locations/${id}`, body),
  deleteLocation: (id: string) => api.delete(`${me}/locations/${id}`),

  getPayoutSettings: () => api.get<PayoutSettings>(`${me}/payout-settings`),
  updatePayoutSettings: (body: PayoutSettings) => api.put(`${me}/payout-settings`, body),
  deletePayoutSettings: (password: string) => api.delete(`${me}/payout-settings`, { data: { password } }),
  verifyPayoutPassword: (password: string) => api.post(`${me}/payout/verify-password`, { password }),
  listPayoutBanks: (type?: string) => api.get('/sellers/payout/banks', { params: { type } }),

  getKYC: () => api.get(`${me}/kyc`),
  submitKYC: (body: Body) => api.post(`${me}/kyc/submit`, body),

  getFinanceSummary: () => api.get(`${me}/finance/summary`),
  getFinanceReports: (query: Query) => api.get(`${me}/finance/reports`, { params: query }),
  exportFinanceReports: (query: Query) =>
    api.get(`${me}/finance/reports/export`, {
      params: query,
      responseType: query.format === 'csv' ? 'text' : 'blob',
    }),
  getFinancePreferences: () => api.get(`${me}/finance/preferences`),
  updateFinancePreferences: (body: Body) => api.patch(`${me}/finance/preferences`, body),
  getTransactions: (query: { type?: string; page?: number; limit?: number }) =>
    api.get(`${me}/transactions`, { params: query }),
  exportTransactions: (query: Query) =>
    api.get<string>(`${me}/transactions/export`, { params: query, responseType: 'text' }),

  registerPushToken: (body: { token: string; platform: string; device_model: string; provider: string }) =>
    api.post(`${me}/push-tokens`, body),
  deletePushToken: (token: string) => api.delete(`${me}/push-tokens/${encodeURIComponent(token)}`),

  getAnalytics: (query: { period?: string }) => api.get(`${me}/analytics`, { params: query }),
  getMarketing: (query: { period?: string }) => api.get(`${me}/marketing`, { params: query }),

  listPrograms: () => api.get(`${me}/programs`),
  createProgram: (body: Body) => api.post(`${me}/programs`, body),
  getProgram: (id: string) => api.get(`${me}/programs/${id}`),
  updateProgram: (id: string, body: Body) => api.put(`${me}/programs/${id}`, body),
  listPromoters: (id: string) => api.get(`${me}/programs/${id}/promoters`),
  invitePromoter: (id: string, body: Body) => api.post(`${me}/programs/${id}/promoters`, body),
  suggestedPromoters: (id: string) => api.get(`${me}/programs/${id}/suggested-promoters`),
  updatePromoterStatus: (id: string, promoterId: string, status: string) =>
    api.patch(`${me}/programs/${id}/promoters/${promoterId}`, { status }),
  listProgramLedger: (id: string) => api.get(`${me}/programs/${id}/ledger`),
  getPromoterDebt: () => api.get(`${me}/programs/debt`),
  initPromoterDebtDeposit: (amountCents?: number) =>
    api.post(`${me}/programs/debt/deposit`, { amount_cents: amountCents ?? 0 }),
  verifyPromoterDebtDeposit: (reference: string) =>
    api.post(`${me}/programs/debt/deposit/verify`, { reference }),
  getProgramsSummary: () => api.get(`${me}/programs/summary`),

  getDomains: () => api.get(`${me}/domains`),
  addDomain: (body: { domain: string }) => api.post(`${me}/domains`, body),
  verifyDomain: (id: string) => api.post(`${me}/domains/${id}/verify`),
  setPrimaryDomain: (id: string) => api.put(`${me}/domains/${id}/primary`),
  deleteDomain: (id: string) => api.delete(`${me}/domains/${id}`),
  searchDomains: (q: string, years = 1) =>
    api.get(`${me}/domains/search`, { params: { q, years }, timeout: DOMAIN_LOOKUP_TIMEOUT_MS }),
  quoteDomain: (domain: string, years = 1) =>
    api.get(`${me}/domains/quote`, { params: { domain, years }, timeout: DOMAIN_LOOKUP_TIMEOUT_MS }),
  purchaseDomain: (body: Body) => api.post(`${me}/domains/purchase`, body),
  listDomainPurchases: () => api.get(`${me}/domains/purchases`),
  setDomainAutoRenew: (id: string, on: boolean) =>
    api.put(`${me}/domains/purchases/${id}/auto-renew`, { auto_renew: on }),
  renewDomainNow: (id: string) => api.post(`${me}/domains/purchases/${id}/renew-now`),
  cancelDomainPurchase: (id: string) => api.delete(`${me}/domains/purchases/${id}`),
  verifyDomainPurchase: (id: string, reference: string) =>
    api.post(`${me}/domains/purchases/${id}/verify`, { reference }),
} satisfies Record<string, (...args: never[]) => Promise<unknown>>;
