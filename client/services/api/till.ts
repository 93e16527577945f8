// The till's shifts and refunds on the service. Shifts and offline refunds travel through the
// outbox; these calls are the finance list, the owner's shift rule and refunds made online.
import { z } from 'zod';
import type { Refund, TillSession } from '../records';
import { api } from './client';

const sessionSchema = z.looseObject({ _id: z.string() });
const refundSchema = z.looseObject({ _id: z.string() });

export const tillSessionsPageSchema = z.object({
  sessions: z.array(sessionSchema),
  total: z.number(),
});

export const tillAPI = {
  sessions: async (query: { status?: string; location_id?: string; limit?: number } = {}) => {
    const page = tillSessionsPageSchema.parse((await api.get('/till-sessions', { params: query })).data);
    return { sessions: page.sessions as TillSession[], total: page.total };
  },
  /** Idempotent on the refund's `client_uuid`: sent again, the service answers with the kept one. */
  refund: async (body: Refund) =>
    z.object({ refund: refundSchema }).parse((await api.post('/refunds', body)).data).refund as Refund,
  setShiftRequired: async (required: boolean) =>
    z
      .object({ require_session: z.boolean() })
      .parse((await api.put('/till-sessions/policy', { require_session: required })).data).require_session,
};
