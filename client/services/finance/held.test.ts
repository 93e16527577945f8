import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/http';
import { createHeldRequest } from './held';

const req = { method: 'POST' as const, url: '/expenses', headers: {} };
const status = (code: number) =>
  new ApiError('refused', 'ERR_BAD_RESPONSE', req, { status: code, data: {}, headers: new Headers() });
const timeout = () => new ApiError('timeout of 10000ms exceeded', 'ERR_TIMEOUT', req);

type Reply = { expense?: { _id?: string } };

/** A fake service answering each call with the next scripted reply, and keeping what it was sent. */
function fakeService(...replies: (Reply | Error)[]) {
  const sent: { key: string; amount: number }[] = [];
  const held = createHeldRequest<{ key: string; amount: number }, Reply>({
    send: async (payload) => {
      sent.push(payload);
      const next = replies.shift();
      if (next instanceof Error) throw next;
      return next ?? {};
    },
    confirmed: (reply) => Boolean(reply.expense?._id),
    unconfirmedMessage: 'Server did not confirm the expense. Retry the same record.',
  });
  return { held, sent };
}

describe('a write held until the service answers for sure', () => {
  it('locks after a time-out and resends the same payload, whatever the form holds now', async () => {
    const { held, sent } = fakeService(timeout(), { expense: { _id: 'e1' } });
    expect((await held.save(() => ({ key: 'k1', amount: 100 }))).kind).toBe('unconfirmed');
    expect(held.locked).toBe(true);
    const second = await held.save(() => ({ key: 'k2', amount: 999 }));
    expect(second).toEqual({ kind: 'saved', result: { expense: { _id: 'e1' } } });
    expect(sent).toEqual([
      { key: 'k1', amount: 100 },
      { key: 'k1', amount: 100 },
    ]);
    expect(held.locked).toBe(false);
  });

  it('treats a success without the record, or a server error, as unconfirmed', async () => {
    const { held, sent } = fakeService({ expense: {} }, status(500), status(400));
    const first = await held.save(() => ({ key: 'k1', amount: 100 }));
    expect(first.kind).toBe('unconfirmed');
    expect(first.kind === 'unconfirmed' && (first.error as Error).message).toBe(
      'Server did not confirm the expense. Retry the same record.',
    );
    expect((await held.save(() => ({ key: 'k9', amount: 1 }))).kind).toBe('unconfirmed');
    // Only a 400 says nothing was recorded: the fields unlock for correction.
    expect((await held.save(() => ({ key: 'k9', amount: 1 }))).kind).toBe('rejected');
    expect(held.locked).toBe(false);
    expect(sent.map((p) => p.key)).toEqual(['k1', 'k1', 'k1']);
  });

  it('sends nothing when the form does not validate, and one request at a time', async () => {
    const { held, sent } = fakeService({ expense: { _id: 'e1' } });
    await expect(
      held.save(() => {
        throw new Error('Enter an amount greater than zero.');
      }),
    ).rejects.toThrow('greater than zero');
    expect(held.locked).toBe(false);
    const first = held.save(() => ({ key: 'k1', amount: 100 }));
    expect((await held.save(() => ({ key: 'k1', amount: 100 }))).kind).toBe('busy');
    expect((await first).kind).toBe('saved');
    expect(sent).toHaveLength(1);
  });
});
