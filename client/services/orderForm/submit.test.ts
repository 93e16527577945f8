import { describe, expect, it, vi } from 'vitest';
import { EMPTY_FORM, formLine, type OrderForm } from './form';
import {
  TEXT,
  checkSubmit,
  createRequest,
  routeFor,
  saveDraft,
  saveOnDevice,
  sendCreate,
  type SubmitDeps,
} from './submit';

const withLine: OrderForm = {
  ...EMPTY_FORM,
  lines: [formLine({ product_id: 'p1', title: 'Shirt', price: 500, quantity: 2 })],
};
const noAnswer = Object.assign(new Error('Network Error'), { response: undefined });
const refused = Object.assign(new Error('Request failed'), {
  response: { status: 400, data: { error: 'Out of stock' } },
});

function deps(create: SubmitDeps['create']): SubmitDeps & { sendInvoice: ReturnType<typeof vi.fn> } {
  return {
    create,
    updateDraft: vi.fn(() => Promise.resolve({ data: {} })),
    sendInvoice: vi.fn(() => Promise.reject(new Error('smtp down'))),
    createOfflineOrder: vi.fn((input) =>
      Promise.resolve({
        clientUuid: input.clientUuid ?? 'new',
        orderId: 'o',
        orderNumber: 'OFF-1',
        receiptUrl: '',
        total: 1000,
      }),
    ),
  };
}

describe('checkSubmit', () => {
  it.each([
    ['paid', EMPTY_FORM, TEXT.noItemsOrder],
    ['draft', EMPTY_FORM, TEXT.noItemsDraft],
    ['invoice', withLine, TEXT.emailRequiredText],
    ['paid', { ...withLine, b2b: true, kraPin: 'A12345' }, TEXT.invalidPinText],
    ['paid', { ...withLine, b2b: true, kraPin: ' p051234567x' }, null],
    // Without the box ticked any typed PIN goes as it is.
    ['paid', { ...withLine, kraPin: 'junk' }, null],
    ['draft', { ...withLine, b2b: true }, null],
  ] as const)('%s of %# → %s', (kind, form, message) => {
    expect(checkSubmit(form, kind)?.message ?? null).toBe(message);
  });
});

describe('routeFor', () => {
  it.each([
    ['paid', true, '', 'service'],
    ['paid', false, '', 'device'],
    ['paid', false, '   ', 'device'],
    ['paid', false, 'P051234567X', 'needs-connection'],
    ['invoice', false, '', 'service'],
    ['draft', false, '', 'service'],
  ] as const)('%s online=%s pin=%j → %s', (kind, online, pin, want) => {
    expect(routeFor(kind, online, pin)).toBe(want);
  });
});

describe('sendCreate', () => {
  it('holds an unanswered request and sends it again unchanged under the same key', async () => {
    const create = vi
      .fn<SubmitDeps['create']>()
      .mockRejectedValueOnce(noAnswer)
      .mockResolvedValue({
        data: { order: { _id: 'o1', order_number: 'TND-1001' } },
      });
    const d = deps(create);
    const first = await sendCreate(createRequest(withLine, 'paid', null), d);
    expect(first).toMatchObject({ kind: 'held', offerDevice: true });
    if (first.kind !== 'held') return;
    const again = createRequest(withLine, 'paid', first.held);
    expect(again.key).toBe(first.held.key);
    expect(await sendCreate(again, d)).toEqual({
      kind: 'created',
      id: 'o1',
      number: 'TND-1001',
      notice: 'Order TND-1001 created & marked as paid',
    });
    const keys = create.mock.calls.map(([body]) => body.client_uuid);
    expect(keys[0]).toBeTruthy();
    expect(keys[1]).toBe(keys[0]);
    // A changed order is another order, with another key.
    const changed = createRequest({ ...withLine, notes: 'x' }, 'paid', first.held);
    expect(changed.key.key).not.toBe(first.held.key.key);
  });

  it('offers the device only for a paid order without a PIN', async () => {
    const d = deps(() => Promise.reject(noAnswer));
    const invoice = await sendCreate(
      createRequest({ ...withLine, customer: { name: '', email: 'a@b.ke', phone: '' } }, 'invoice', null),
      d,
    );
    const withPin = await sendCreate(createRequest({ ...withLine, kraPin: 'P051234567X' }, 'paid', null), d);
    expect([invoice, withPin].map((o) => o.kind === 'held' && o.offerDevice)).toEqual([false, false]);
  });

  it('reports a refusal with the service text, and sends the invoice after creating, ignoring its failure', async () => {
    expect(
      await sendCreate(
        createRequest(withLine, 'paid', null),
        deps(() => Promise.reject(refused)),
      ),
    ).toEqual({
      kind: 'failed',
      message: 'Out of stock',
    });
    const d = deps(() => Promise.resolve({ data: { _id: 'o2', order_number: 'TND-1002' } }));
    const out = await sendCreate(createRequest(withLine, 'invoice', null), d);
    expect(out).toMatchObject({ kind: 'created', notice: 'Order TND-1002 created — invoice sent' });
    expect(d.sendInvoice).toHaveBeenCalledWith('o2');
  });
});

describe('saveOnDevice', () => {
  it('records the sale under the key of the unanswered request', async () => {
    const d = deps(() => Promise.reject(noAnswer));
    const held = await sendCreate(createRequest(withLine, 'paid', null), d);
    if (held.kind !== 'held') throw new Error('expected a held request');
    const out = await saveOnDevice(withLine, 'seller1', d, held.held);
    expect(out).toMatchObject({
      kind: 'saved',
      notice: 'Sale OFF-1 saved offline - will sync & fiscalize when back online',
    });
    expect(d.createOfflineOrder).toHaveBeenCalledWith(
      expect.objectContaining({ clientUuid: held.held.key.key }),
    );
  });

  it('shows the failure or a fallback', async () => {
    const failing = { createOfflineOrder: () => Promise.reject(new Error('')) };
    expect(await saveOnDevice(withLine, 's', failing, null)).toEqual({
      kind: 'failed',
      message: TEXT.offlineFailed,
    });
  });
});

describe('saveDraft', () => {
  it('updates the open draft, else creates one, with status draft', async () => {
    const create = vi.fn(() => Promise.resolve({ data: {} }));
    const d = deps(create);
    await saveDraft(withLine, d);
    await saveDraft({ ...withLine, draftId: 'd1' }, d);
    expect(create).toHaveBeenCalledWith(expect.objectContaining({ status: 'draft' }));
    expect(d.updateDraft).toHaveBeenCalledWith('d1', expect.objectContaining({ status: 'draft' }));
    expect(
      await saveDraft(
        withLine,
        deps(() => Promise.reject(refused)),
      ),
    ).toEqual({ kind: 'failed', message: 'Out of stock' });
  });
});
