import { describe, expect, it } from 'vitest';
import type { Order, Refund } from '../records';
import { REFUND_FAILED, recordRefund, type RefundDeps } from './refunding';
import { RETURN_TEXT } from './returns';

const order: Order = {
  _id: 'o1',
  order_number: 'TND-1007',
  customer: { _id: 'c1' },
  payment: { status: 'paid', method: 'cash' },
  items: [{ _id: 'l1', title: 'Sugar 1kg', price: 255, quantity: 2 }],
  subtotal: 510,
  total: 510,
};

function fakes(over: Partial<RefundDeps> = {}) {
  const queued: Refund[] = [];
  const posted: Refund[] = [];
  const kept: Refund[] = [];
  let n = 0;
  const deps: RefundDeps = {
    online: true,
    mintId: () => `key-${++n}`,
    mintRowId: () => `64f1c2a9e8b7d6c5b4a3928${n}`,
    now: () => new Date('2026-03-01T09:00:00Z'),
    queue: async (r) => void queued.push(r),
    post: async (r) => {
      posted.push(r);
      return { ...r, credit_note_number: 'CN0000000001' };
    },
    keep: (r) => void kept.push(r),
    failureText: (err, fallback) => (err instanceof Error && err.message ? err.message : fallback),
    ...over,
  };
  return { deps, queued, posted, kept };
}

const ask = (method: 'cash' | 'mpesa' | 'store_credit', reference = '') => ({
  order,
  refunds: [],
  asked: { l1: 1 },
  method,
  reference,
  reason: '',
  tillSessionId: 's1',
  locationId: null,
});

describe('recordRefund', () => {
  it.each([
    ['cash', false],
    ['store_credit', false],
    ['cash', true],
  ] as const)('queues a %s refund under its client key (online %s)', async (method, online) => {
    const f = fakes({ online });
    const r = await recordRefund(ask(method), f.deps);
    expect(r.ok).toBe(true);
    expect(f.posted).toEqual([]);
    expect(f.queued).toMatchObject([{ client_uuid: 'key-1', amount: 255, method, till_session_id: 's1' }]);
  });

  it('records an M-Pesa reversal on the service and keeps its answer', async () => {
    const f = fakes();
    const r = await recordRefund(ask('mpesa', 'QRV1234567'), f.deps);
    expect(r).toMatchObject({ ok: true, refund: { credit_note_number: 'CN0000000001' } });
    expect(f.kept).toHaveLength(1);
    expect(f.queued).toEqual([]);
  });

  it('refuses an M-Pesa reversal offline without sending anything', async () => {
    const f = fakes({ online: false });
    expect(await recordRefund(ask('mpesa', 'QRV1234567'), f.deps)).toEqual({
      ok: false,
      error: RETURN_TEXT.mpesaOffline,
    });
    expect(f.posted).toEqual([]);
  });

  it('sends a refund whose answer was lost again under the same key', async () => {
    const f = fakes({
      post: async () => {
        throw new Error('');
      },
    });
    const first = await recordRefund(ask('mpesa', 'QRV1234567'), f.deps);
    expect(first).toEqual({ ok: false, error: REFUND_FAILED, key: 'key-1' });
    const again = fakes();
    await recordRefund({ ...ask('mpesa', 'QRV1234567'), key: 'key-1' }, again.deps);
    expect(again.posted[0]?.client_uuid).toBe('key-1');
  });
});
