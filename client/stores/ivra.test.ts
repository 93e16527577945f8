import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../services/api/http';
import type { IvraConversation, IvraMessage } from '../services/ivra/contract';
import { IVRA_EXPENSE_DRAFTS, IVRA_SIGN_IN_MESSAGE, IVRA_TOO_MANY_DRAFTS } from '../services/ivra/drafts';
import { setIvraRequestIdFactory } from '../services/ivra/ids';
import { createIvraStore, ivraTitleFrom, type IvraAPI } from './ivra';
import { createIvraDraftStore } from './ivraDrafts';

const page = { path: '/orders', title: 'Orders' };
const conversation = (id: string): IvraConversation => ({
  id,
  title: id,
  updated_at: '2026-12-21T08:00:00Z',
});
const reply = (id = 'r1'): IvraMessage => ({
  id,
  role: 'assistant',
  content: 'Sales today: Ksh 7,510',
  sources: [],
  actions: [],
  created_at: '2026-12-21T08:01:00Z',
});
const failed = (status: number, data: unknown = {}) =>
  new ApiError(
    'x',
    'ERR_BAD_RESPONSE',
    { method: 'POST', url: '/', headers: {} },
    { status, data, headers: new Headers() },
  );

function fakeApi(overrides: Partial<IvraAPI> = {}): IvraAPI {
  return {
    list: vi.fn(async () => [conversation('c0')]),
    create: vi.fn(async (title?: string) => ({ ...conversation('c1'), title: title ?? '' })),
    get: vi.fn(async (id: string) => ({ conversation: conversation(id), messages: [] })),
    remove: vi.fn(async () => undefined),
    send: vi.fn(async () => reply()),
    ...overrides,
  };
}

afterEach(() => setIvraRequestIdFactory(null));

describe('ivra conversation store', () => {
  it('cuts a 70-character first message to 57 and "..." for the new conversation’s title', () => {
    const text = `${'a'.repeat(30)}   ${'b'.repeat(40)}`;
    expect(ivraTitleFrom(text)).toBe(`${'a'.repeat(30)} ${'b'.repeat(26)}...`);
    expect(ivraTitleFrom('  how much   today ')).toBe('how much today');
  });

  it('creates the conversation, sends with one request id, and shows both messages', async () => {
    let n = 0;
    setIvraRequestIdFactory(() => `request-${++n}`);
    const api = fakeApi();
    const store = createIvraStore({ api });
    store.getState().setScope('s:s');
    expect(await store.getState().send('How much did I sell today?', page)).toBe(true);
    const s = store.getState();
    expect(s.activeId).toBe('c1');
    expect(s.messages.map((m) => [m.id, m.role])).toEqual([
      ['local-request-1', 'user'],
      ['r1', 'assistant'],
    ]);
    expect(s.pending).toBeNull();
    expect(api.send).toHaveBeenCalledWith(
      'c1',
      expect.objectContaining({ request_id: 'request-1' }),
      expect.anything(),
    );
  });

  it.each([
    ['same', failed(503), 'request-1'],
    ['new', failed(409, { code: 'idempotency_conflict' }), 'request-2'],
  ])('retries a %s failure with the right request id', async (_retry, error, expectedId) => {
    let n = 0;
    setIvraRequestIdFactory(() => `request-${++n}`);
    const send = vi.fn<IvraAPI['send']>().mockRejectedValueOnce(error).mockResolvedValue(reply());
    const store = createIvraStore({ api: fakeApi({ send }) });
    store.getState().setScope('s:s');
    expect(await store.getState().send('hello there', page)).toBe(false);
    expect(store.getState().pending?.status).toBe('failed');
    expect(await store.getState().retry()).toBe(true);
    expect(send.mock.calls[1]?.[1].request_id).toBe(expectedId);
  });

  it('refuses a second turn while one is sending, and empty or too long text', async () => {
    let release: (m: IvraMessage) => void = () => {};
    const send = vi.fn(() => new Promise<IvraMessage>((r) => (release = r)));
    const store = createIvraStore({ api: fakeApi({ send }) });
    store.getState().setScope('s:s');
    const first = store.getState().send('first', page);
    expect(await store.getState().send('second', page)).toBe(false);
    expect(await store.getState().send('   ', page)).toBe(false);
    expect(await store.getState().send('x'.repeat(4001), page)).toBe(false);
    await vi.waitFor(() => expect(send).toHaveBeenCalled());
    release(reply());
    expect(await first).toBe(true);
  });

  it('writes nothing when the scope changes in the middle of a request', async () => {
    let release: (m: IvraMessage) => void = () => {};
    const send = vi.fn((_id: string, _b: unknown, signal?: AbortSignal) => {
      expect(signal).toBeDefined();
      return new Promise<IvraMessage>((r) => (release = r));
    });
    const store = createIvraStore({ api: fakeApi({ send }) });
    store.getState().setScope('s:staff1');
    const turn = store.getState().send('hello there', page);
    await vi.waitFor(() => expect(send).toHaveBeenCalled());
    store.getState().setScope('s:staff2');
    release(reply());
    expect(await turn).toBe(false);
    expect(store.getState()).toMatchObject({
      scope: 's:staff2',
      messages: [],
      pending: null,
      conversations: [],
    });
  });

  it('counts a 404 on delete as deleted and starts a new conversation when it was the active one', async () => {
    const store = createIvraStore({ api: fakeApi({ remove: vi.fn().mockRejectedValue(failed(404)) }) });
    store.getState().setScope('s:s');
    await store.getState().loadConversations();
    await store.getState().selectConversation('c0');
    expect(await store.getState().deleteConversation('c0')).toBe(true);
    expect(store.getState()).toMatchObject({ conversations: [], activeId: null, deletingId: null });
  });

  it('shows the disabled banner with its reason', async () => {
    const error = failed(403, { code: 'ivra_disabled', reason: 'disabled' });
    const store = createIvraStore({ api: fakeApi({ list: vi.fn().mockRejectedValue(error) }) });
    store.getState().setScope('s:s');
    await store.getState().loadConversations();
    expect(store.getState().unavailable).toBe(
      'Ivra is not available yet for this store. It is switched off for this store.',
    );
  });
});

describe('ivra draft stores', () => {
  const expense = { type: 'expense_draft', amount_cents: 120000, currency: 'KES' };

  it('keeps a draft 900,000 ms for its own scope only', () => {
    let now = 1_000;
    let access = { scope: 's:a' as string | null, allowed: true };
    const store = createIvraDraftStore(
      IVRA_EXPENSE_DRAFTS,
      () => access,
      () => now,
    );
    const key = store.getState().stage(expense);
    expect(store.getState().peek(key)).toEqual(expense);
    access = { scope: 's:b', allowed: true };
    expect(() => store.getState().peek(key)).toThrow(IVRA_EXPENSE_DRAFTS.expiredMessage);
    access = { scope: 's:a', allowed: true };
    now += 900_000;
    expect(() => store.getState().peek(key)).toThrow(IVRA_EXPENSE_DRAFTS.expiredMessage);
    access = { scope: null, allowed: false };
    expect(() => store.getState().stage(expense)).toThrow(IVRA_SIGN_IN_MESSAGE);
    access = { scope: 's:a', allowed: false };
    expect(() => store.getState().stage(expense)).toThrow(IVRA_EXPENSE_DRAFTS.deniedMessage);
  });

  it('refuses a 21st live draft and revalidates what it stages', () => {
    const store = createIvraDraftStore(IVRA_EXPENSE_DRAFTS, () => ({ scope: 's:a', allowed: true }));
    for (let i = 0; i < 20; i++) store.getState().stage(expense);
    expect(() => store.getState().stage(expense)).toThrow(IVRA_TOO_MANY_DRAFTS);
    store.getState().clear();
    expect(() => store.getState().stage({ ...expense, currency: 'USD' })).toThrow(
      'Ivra must provide a positive, valid KES expense amount.',
    );
  });
});
