import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../services/api/http';
import { createWhatsAppRecipientsStore, type WhatsAppRecipientsDeps } from './whatsappRecipients';

const A = { id: 'a', phone_e164: '+254711000001', is_primary: true, is_verified: true, is_active: true };
const B = { id: 'b', phone_e164: '+254711000002', is_primary: false, is_verified: true, is_active: true };

function setup(over: Partial<WhatsAppRecipientsDeps> = {}) {
  const deps: WhatsAppRecipientsDeps = {
    list: vi.fn(async () => ({ items: [A, B] })),
    add: vi.fn(async () => ({ status: 'code_sent', recipient_id: 'c' })),
    verify: vi.fn(async () => ({ verified: true })),
    resend: vi.fn(async () => {}),
    patch: vi.fn(async (id: string, body: Record<string, unknown>) => ({ ...B, id, ...body })),
    softDelete: vi.fn(async () => {}),
    ...over,
  };
  return { deps, store: createWhatsAppRecipientsStore(deps) };
}

describe('WhatsApp recipients store', () => {
  it('making B primary clears A at once, without reloading', async () => {
    const { store, deps } = setup();
    await store.getState().refresh();
    await store.getState().patch('b', { is_primary: true });
    expect(store.getState().items.map((r) => [r.id, r.is_primary])).toEqual([
      ['a', false],
      ['b', true],
    ]);
    expect(deps.list).toHaveBeenCalledTimes(1);
  });

  it('refreshes after a verified code only, and answers the flag', async () => {
    const verify = vi.fn<WhatsAppRecipientsDeps['verify']>().mockResolvedValueOnce({ verified: false });
    verify.mockResolvedValueOnce({ verified: true });
    const { store, deps } = setup({ verify });
    expect(await store.getState().verify('c', '111111')).toBe(false);
    expect(deps.list).not.toHaveBeenCalled();
    expect(await store.getState().verify('c', '222222')).toBe(true);
    expect(deps.list).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['the service says why', { error: 'Number not found' }, 'Number not found'],
    ['it says nothing', null, 'Failed to delete WhatsApp recipient'],
  ])('a failed change stores the error and passes the failure on: %s', async (_name, data, text) => {
    const failure = new ApiError(
      'Request failed',
      'ERR_BAD_RESPONSE',
      { method: 'DELETE', url: '/x', headers: {} },
      {
        status: 404,
        data,
        headers: new Headers(),
      },
    );
    const { store } = setup({ softDelete: vi.fn(async () => Promise.reject(failure)) });
    await store.getState().refresh();
    await expect(store.getState().softDelete('a')).rejects.toBe(failure);
    expect(store.getState()).toMatchObject({
      isMutating: false,
      error: text,
    });
    expect(store.getState().items).toHaveLength(2);
  });

  it('a failed load says so and keeps nothing half-read', async () => {
    const { store } = setup({ list: vi.fn(async () => Promise.reject(new Error(''))) });
    await store.getState().refresh();
    expect(store.getState()).toMatchObject({
      isLoading: false,
      error: 'Failed to load WhatsApp recipients',
      items: [],
    });
  });
});
