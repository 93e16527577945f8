import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_PRINTER_CONFIG, type PrinterConfig } from '../printer';
import type { OfflineOrderInput } from '../sync';
import type { CartLine } from '../till/cart';
import { HELD_TEXT } from './held';
import { parseHeldSale, type HeldStorage, type StoredHeldSale } from './heldStorage';
import { CARD_WAIT_MS, MPESA_WAIT_MS, POLL_INTERVAL_MS } from './poll';
import type { PrintDeps } from './print';
import { OFFLINE_PIN_REFUSAL } from './sale';
import { LAST_METHOD_KEY, TEXT, cancelledNotice, createTenderSession, type TenderContext } from './session';
import { SPLIT_TEXT } from './split';

const sugar: CartLine = { key: 'p1', product_id: 'p1', title: 'Sugar 1kg', price: 185, quantity: 2 };
const oil: CartLine = { key: 'p2', product_id: 'p2', title: 'Cooking Oil 1L', price: 390, quantity: 1 };

const offline = () => Object.assign(new Error('Failed to fetch'), { code: 'ERR_NETWORK' });
const refused = (error: string, status = 400) =>
  Object.assign(new Error(`status ${status}`), { response: { status, data: { error } } });

type Reply = { data: unknown } | Error;

// The service as a script of answers per operation, recording every call.
function fakeService() {
  const calls: { op: string; arg: unknown }[] = [];
  const answers: Record<string, Reply[]> = {
    sale: [],
    checkout: [],
    paymentStatus: [],
    retryStk: [],
    cancelPayment: [],
  };
  const answer = (op: string, arg: unknown) => {
    calls.push({ op, arg });
    const next = answers[op]?.shift() ?? { data: { status: 'pending' } };
    return next instanceof Error ? Promise.reject(next) : Promise.resolve(next);
  };
  return {
    calls,
    answers,
    of: (op: string) => calls.filter((c) => c.op === op),
    api: {
      sale: (body: Record<string, unknown>) => answer('sale', body),
      checkout: (body: Record<string, unknown>) => answer('checkout', body),
      paymentStatus: (id: string) => answer('paymentStatus', id),
      retryStk: (id: string, phone: string) => answer('retryStk', { id, phone }),
      cancelPayment: (id: string) => answer('cancelPayment', id),
    },
  };
}

/** Local storage that outlives a session, as it outlives a reload. */
function memoryHeldStorage(): HeldStorage & { text: string | null } {
  const box = {
    text: null as string | null,
    load: () => parseHeldSale(box.text),
    save: (held: StoredHeldSale) => void (box.text = JSON.stringify(held)),
    clear: () => void (box.text = null),
  };
  return box;
}

function rig(
  options: {
    config?: Partial<PrinterConfig>;
    stored?: Record<string, unknown>;
    heldStorage?: HeldStorage;
    service?: ReturnType<typeof fakeService>;
  } = {},
) {
  const service = options.service ?? fakeService();
  const notified: string[] = [];
  const offlineOrders: OfflineOrderInput[] = [];
  const stored: Record<string, unknown> = { ...options.stored };
  const sent: { options: unknown }[] = [];
  const dialogs: string[] = [];
  let keys = 0;
  const printer: PrintDeps = {
    silentPrintHost: () => true,
    printerReady: (c) => c.enabled,
    sendReceipt: (_r, _s, _c, opts) => {
      sent.push({ options: opts });
      return Promise.resolve();
    },
    printerTarget: (c) => c.host,
    renderReceipt: (r) => `<div class="sheet receipt">${String(r.order_number)}</div>`,
    wrapDocument: (sheets) => sheets.join(''),
    printHTML: (html) => void dialogs.push(html),
    receiptUrl: (u) => `https://r.test/r/${u}`,
    warn: () => undefined,
  };
  const session = createTenderSession({
    service: service.api,
    createOfflineOrder: (input) => {
      offlineOrders.push(input);
      const n = offlineOrders.length;
      return Promise.resolve({
        clientUuid: `cu-${n}`,
        orderId: `off${n}`,
        orderNumber: `OFF-00000${n}`,
        receiptUrl: `https://r.test/r/cu-${n}`,
        total: input.items.reduce((t, i) => t + i.price * i.quantity, 0) - (input.discountAmount ?? 0),
      });
    },
    receiptUrl: (u) => `https://r.test/r/${u}`,
    mintKey: () => `key-${++keys}`,
    timers: {
      now: () => Date.now(),
      setTimeout: (fn, ms) => setTimeout(fn, ms),
      clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
    },
    storage: {
      get: (k) => Promise.resolve(stored[k] ?? null),
      set: (k, v) => {
        stored[k] = v;
        return Promise.resolve();
      },
    },
    printer,
    printerConfig: () => ({ ...DEFAULT_PRINTER_CONFIG, host: '10.0.0.9', ...options.config }),
    orderRow: () => undefined,
    notify: (title, body) => void notified.push(`${title}: ${body}`),
    ...(options.heldStorage ? { heldStorage: options.heldStorage } : {}),
  });
  const ctx = (patch: Partial<TenderContext> = {}): TenderContext => ({
    lines: [sugar, oil],
    customer: null,
    discount: { mode: 'amount', value: 0 },
    note: '',
    sellerId: 'seller1',
    seller: { _id: 'seller1', split_payments: true },
    location: { id: 'loc1', name: 'Moi Avenue' },
    online: true,
    kiosk: false,
    ...patch,
  });
  return {
    session,
    a: session.actions,
    s: () => session.getState(),
    service,
    offlineOrders,
    stored,
    sent,
    dialogs,
    ctx,
    notified,
  };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('recording a cash sale', () => {
  it('records on the device first, online or not, with the change and the remembered method', async () => {
    for (const online of [true, false]) {
      const r = rig();
      r.a.open(r.ctx({ online }));
      r.a.chooseMethod('cash');
      expect(r.a.canConfirm()).toBe(false);
      r.a.setCash('1000');
      await r.a.confirm();
      expect(r.service.calls).toEqual([]);
      expect(r.offlineOrders).toHaveLength(1);
      expect(r.offlineOrders[0]).toMatchObject({
        sellerId: 'seller1',
        paymentMethod: 'cash',
        serviceFeeAmount: 0,
        locationId: 'loc1',
        locationName: 'Moi Avenue',
      });
      expect(r.s().completed).toMatchObject({
        change: 240,
        offline: !online,
        sale: { orderNumber: 'OFF-000001' },
      });
      expect(r.stored[LAST_METHOD_KEY]).toBe('cash');
    }
  });

  it('records the cart once however often it is confirmed at the same moment', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    await Promise.all([r.a.confirm(), r.a.confirm(), r.a.confirm()]);
    expect(r.offlineOrders).toHaveLength(1);
    r.a.reset();
    r.a.open(r.ctx());
    r.a.chooseMethod('mpesa');
    r.a.setPhone('0712345678');
    await Promise.all([r.a.sendPrompt(), r.a.sendPrompt()]);
    expect(r.service.of('checkout')).toHaveLength(1);
  });

  it('sends a sale with a KRA PIN to the service, and refuses it offline with its text', async () => {
    const r = rig();
    r.a.open(r.ctx({ online: false }));
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    r.a.setB2b(true);
    expect(r.a.canConfirm()).toBe(false);
    r.a.setPin('p051234567x');
    await r.a.confirm();
    expect(r.s().error).toBe(OFFLINE_PIN_REFUSAL);
    expect(r.offlineOrders).toHaveLength(0);

    r.a.setContext(r.ctx({ online: true }));
    r.service.answers.sale?.push({
      data: { client_uuid: 'key-1', order_id: 'o1', order_number: 'TND-9', total: 760 },
    });
    await r.a.confirm();
    const [call] = r.service.of('sale');
    expect(call?.arg).toMatchObject({ tax_id: 'P051234567X', payment_method: 'cash', client_uuid: 'key-1' });
    expect((call?.arg as { items: object[] }).items[0]).not.toHaveProperty('price');
    expect(r.s().completed?.sale).toEqual({
      clientUuid: 'key-1',
      orderId: 'o1',
      orderNumber: 'TND-9',
      receiptUrl: 'https://r.test/r/key-1',
      total: 760,
    });
  });

  it('records an offline sale when the unticked B2B box still holds a PIN', async () => {
    const r = rig();
    r.a.open(r.ctx({ online: false }));
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    r.a.setB2b(true);
    r.a.setPin('P051234567X');
    r.a.setB2b(false);
    await r.a.confirm();
    expect(r.offlineOrders).toHaveLength(1);
    expect(r.s().pin).toBe('P051234567X');
  });
});

describe('a sale request without an answer', () => {
  it('is held, locks the inputs and is resent with the same key; a changed body gets a new one', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    r.a.setPromoter(true);
    r.a.setPromoterCode('wanjiku-7k2q');
    r.service.answers.sale?.push(offline(), offline());
    await r.a.confirm();
    expect(r.s().held).not.toBeNull();
    expect(r.s().error).toBe(HELD_TEXT);
    r.a.setCash('2000');
    r.a.setPromoterCode('OTHER');
    r.a.chooseMethod('mpesa');
    expect(r.s()).toMatchObject({ cashText: '760', promoterCode: 'WANJIKU-7K2Q', method: 'cash' });

    await r.a.retryHeld();
    r.service.answers.sale?.push({
      data: { client_uuid: 'key-1', order_id: 'o1', order_number: 'TND-1', total: 760 },
    });
    await r.a.retryHeld();
    const keys = r.service.of('sale').map((c) => (c.arg as { client_uuid: string }).client_uuid);
    expect(keys).toEqual(['key-1', 'key-1', 'key-1']);
    expect(r.s().completed?.sale.orderId).toBe('o1');
  });

  it('keeps the key for an unchanged body after a refusal, and mints one when the body changes', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    r.a.setPromoter(true);
    r.a.setPromoterCode('BAD');
    r.service.answers.sale?.push(refused('Unknown promoter code'), refused('Unknown promoter code'));
    await r.a.confirm();
    expect(r.s()).toMatchObject({ held: null, error: 'Unknown promoter code' });
    await r.a.confirm();
    r.a.setPromoterCode('GOOD');
    await r.a.confirm();
    const keys = r.service.of('sale').map((c) => (c.arg as { client_uuid: string }).client_uuid);
    expect(keys).toEqual(['key-1', 'key-1', 'key-2']);
  });

  it('is kept on the device before it is sent and confirmed on the same key after a reload', async () => {
    const storage = memoryHeldStorage();
    const service = fakeService();
    const before = rig({ heldStorage: storage, service });
    before.a.open(before.ctx());
    before.a.chooseMethod('mpesa');
    before.a.setPhone('0712345678');
    before.a.setB2b(true);
    before.a.setPin('P051234567X');
    service.answers.checkout?.push(offline());
    // Stored before it leaves: a crash mid-request cannot forget it.
    let storedAtSend: string | null = null;
    const send = service.api.checkout;
    service.api.checkout = (body) => {
      storedAtSend = storage.text;
      return send(body);
    };
    await before.a.sendPrompt();
    service.api.checkout = send;
    expect(parseHeldSale(storedAtSend)?.request.key.key).toBe('key-1');
    expect(before.s().held?.kind).toBe('mpesa');

    // The till reloads: a new session over the same storage holds the sale and resends it at once.
    const after = rig({ heldStorage: storage, service });
    expect(after.s()).toMatchObject({ held: { kind: 'mpesa' }, error: HELD_TEXT });
    expect(after.a.keptSale('seller1')?.snapshot.lines.map((l) => l.title)).toEqual([
      'Sugar 1kg',
      'Cooking Oil 1L',
    ]);
    expect(after.a.keptSale('another-shop')).toBeNull();
    after.a.chooseMethod('cash');
    expect(after.s().method).toBeNull();
    service.answers.checkout?.push({ data: { status: 'pending', order_id: 'm1', order_number: 'TND-5' } });
    after.a.open(after.ctx({ lines: [] }));
    await vi.advanceTimersByTimeAsync(0);
    const keys = service.of('checkout').map((c) => (c.arg as { client_uuid: string }).client_uuid);
    expect(keys).toEqual(['key-1', 'key-1']);
    expect(after.s()).toMatchObject({ held: null, prompt: { orderId: 'm1', phase: 'waiting' } });
    expect(storage.text).toBeNull();
  });

  it("is never sent from another shop's session, and a refusal or a cancel forgets it", async () => {
    const storage = memoryHeldStorage();
    const service = fakeService();
    const first = rig({ heldStorage: storage, service });
    first.a.open(first.ctx());
    first.a.chooseMethod('card');
    service.answers.checkout?.push(offline());
    await first.a.generateCard();

    const other = rig({ heldStorage: storage, service });
    other.a.open(other.ctx({ sellerId: 'seller2' }));
    await vi.advanceTimersByTimeAsync(0);
    expect(service.of('checkout')).toHaveLength(1);
    expect(other.s().held).toBeNull();
    expect(storage.text).not.toBeNull();

    const again = rig({ heldStorage: storage, service });
    service.answers.checkout?.push(refused('Card payments unlock once payouts are set up'));
    again.a.open(again.ctx());
    await vi.advanceTimersByTimeAsync(0);
    expect(again.s()).toMatchObject({
      held: null,
      cardError: 'Card payments unlock once payouts are set up',
    });
    expect(storage.text).toBeNull();

    service.answers.checkout?.push(offline());
    await again.a.generateCard();
    expect(storage.text).not.toBeNull();
    again.a.cancelHeld();
    expect(storage.text).toBeNull();
  });

  it('starts over with a new key after a deliberate cancel', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('card');
    r.service.answers.checkout?.push(offline());
    await r.a.generateCard();
    expect(r.s().held?.kind).toBe('card');
    r.a.cancelHeld();
    await r.a.generateCard();
    const keys = r.service.of('checkout').map((c) => (c.arg as { client_uuid: string }).client_uuid);
    expect(keys).toEqual(['key-1', 'key-2']);
  });
});

describe('the M-Pesa prompt', () => {
  const pending = { data: { status: 'pending', order_id: 'm1', order_number: 'TND-5', amount: 772 } };

  it('polls every 2 500 ms and completes with the receipt number', async () => {
    const r = rig();
    r.a.open(r.ctx({ customer: { name: 'Amina', phone: '0712345678' } }));
    r.a.chooseMethod('mpesa');
    expect(r.s().phone).toBe('0712345678');
    r.service.answers.checkout?.push(pending);
    await r.a.sendPrompt();
    expect(r.service.of('checkout')[0]?.arg).toMatchObject({ phone: '0712345678' });
    expect(r.s().prompt).toMatchObject({ phase: 'waiting', orderNumber: 'TND-5', amount: 772 });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS - 1);
    expect(r.service.of('paymentStatus')).toHaveLength(0);
    r.service.answers.paymentStatus?.push(new Error('flaky'), {
      data: { status: 'paid', mpesa_receipt: 'QWE123' },
    });
    await vi.advanceTimersByTimeAsync(1 + POLL_INTERVAL_MS);
    expect(r.service.of('paymentStatus')).toHaveLength(2);
    expect(r.s().completed).toMatchObject({
      mpesaReceipt: 'QWE123',
      method: 'mpesa',
      sale: { total: 772, orderNumber: 'TND-5' },
    });
  });

  it('fails after 120 s, and "Send again" retries the same order', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('mpesa');
    r.a.setPhone('0712345678');
    r.service.answers.checkout?.push(pending);
    await r.a.sendPrompt();
    await vi.advanceTimersByTimeAsync(MPESA_WAIT_MS);
    expect(r.s().prompt).toMatchObject({ phase: 'failed', failure: TEXT.promptTimeout });
    const polls = r.service.of('paymentStatus').length;
    await vi.advanceTimersByTimeAsync(10 * POLL_INTERVAL_MS);
    expect(r.service.of('paymentStatus')).toHaveLength(polls);

    r.service.answers.retryStk?.push({ data: { status: 'pending', order_id: 'm1', order_number: 'TND-5' } });
    await r.a.sendPrompt();
    expect(r.service.of('retryStk')[0]?.arg).toEqual({ id: 'm1', phone: '0712345678' });
    expect(r.service.of('checkout')).toHaveLength(1);
    expect(r.s().prompt?.phase).toBe('waiting');
  });

  it('reports a declined prompt; a cancel at the till tells the service and watches for late money', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('mpesa');
    r.a.setPhone('0712345678');
    r.service.answers.checkout?.push(pending);
    await r.a.sendPrompt();
    r.service.answers.paymentStatus?.push({ data: { status: 'failed' } });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(r.s().prompt?.failure).toBe(TEXT.promptFailed);

    r.service.answers.retryStk?.push(pending);
    await r.a.sendPrompt();
    r.a.cancelPrompt();
    expect(r.s().prompt).toMatchObject({ phase: 'failed', failure: TEXT.promptCancelled });
    expect(r.service.of('cancelPayment').map((c) => c.arg)).toEqual(['m1']);
    r.service.answers.paymentStatus?.push(
      { data: { status: 'cancelled' } },
      { data: { status: 'paid_after_cancel', order_number: 'TND-5', amount: 772 } },
    );
    await vi.advanceTimersByTimeAsync(3 * POLL_INTERVAL_MS);
    // The money is reported, never taken as this sale.
    expect(r.s().completed).toBeNull();
    expect(r.s().paidAfterCancel).toEqual({ orderNumber: 'TND-5', amount: 772 });
    expect(r.notified).toEqual([`${TEXT.paidAfterCancel}: TND-5`]);
    const polls = r.service.of('paymentStatus').length;
    await vi.advanceTimersByTimeAsync(5 * POLL_INTERVAL_MS);
    expect(r.service.of('paymentStatus')).toHaveLength(polls);
  });

  it('explains that a prompt needs the network and sends nothing while offline', async () => {
    const r = rig();
    r.a.open(r.ctx({ online: false }));
    r.a.chooseMethod('mpesa');
    r.a.setPhone('0712345678');
    await r.a.sendPrompt();
    expect(r.s().error).toBe(TEXT.promptOffline);
    r.a.chooseMethod('card');
    await r.a.generateCard();
    expect(r.s().cardError).toBe(TEXT.cardOffline);
    expect(r.service.calls).toEqual([]);
  });

  it('skips the waiting screen when the checkout answers paid', async () => {
    const r = rig();
    r.a.open(r.ctx({ lines: [{ ...sugar, price: 0 }] }));
    r.a.chooseMethod('mpesa');
    r.a.setPhone('0712345678');
    r.service.answers.checkout?.push({
      data: { status: 'paid', order_id: 'm0', order_number: 'TND-0', amount: 0 },
    });
    await r.a.sendPrompt();
    expect(r.s().prompt).toBeNull();
    expect(r.s().completed?.sale).toMatchObject({ orderId: 'm0', total: 0 });
  });

  it('records M-Pesa from the SMS while offline, without the fee', async () => {
    const r = rig();
    r.a.open(r.ctx({ online: false }));
    r.a.chooseMethod('mpesa');
    await r.a.confirm();
    expect(r.offlineOrders[0]).toMatchObject({ paymentMethod: 'mpesa', serviceFeeAmount: 0 });
    expect(r.s().completed?.sale.total).toBe(760);
  });
});

describe('the card checkout', () => {
  const kept = {
    data: {
      status: 'pending',
      order_id: 'c1',
      order_number: 'TND-7',
      amount: 782,
      authorization_url: 'https://pay.test/c1',
      reference: 'R1',
      receipt_url: 'https://r.test/r/c1',
    },
  };

  it('keeps polling with the sheet closed and completes with the cart it was made for', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('card');
    r.service.answers.checkout?.push(kept);
    await r.a.generateCard();
    expect(r.s().card).toMatchObject({ authorizationUrl: 'https://pay.test/c1', amount: 782 });
    r.a.reset();
    r.a.setContext(r.ctx({ lines: [oil] }));
    r.service.answers.paymentStatus?.push({ data: { status: 'paid' } });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    const done = r.s().completed;
    expect(done?.sale).toMatchObject({ orderNumber: 'TND-7', receiptUrl: 'https://r.test/r/c1', total: 782 });
    expect(done?.snapshot.lines.map((l) => l.title)).toEqual(['Sugar 1kg', 'Cooking Oil 1L']);
    expect(r.a.receiptRecord()?.items?.map((i) => i.title)).toEqual(['Sugar 1kg', 'Cooking Oil 1L']);
  });

  it('drops the checkout after 300 s, on a decline, and without a scan address', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('card');
    r.service.answers.checkout?.push(kept);
    await r.a.generateCard();
    await vi.advanceTimersByTimeAsync(CARD_WAIT_MS);
    expect(r.s()).toMatchObject({ card: null, cardError: TEXT.cardTimeout });

    r.service.answers.checkout?.push(kept);
    await r.a.generateCard();
    r.service.answers.paymentStatus?.push({ data: { status: 'failed' } });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(r.s()).toMatchObject({ card: null, cardError: TEXT.cardDeclined });

    r.service.answers.checkout?.push({ data: { status: 'pending', order_id: 'c2' } });
    await r.a.generateCard();
    expect(r.s()).toMatchObject({ card: null, cardError: TEXT.cardNoUrl });
  });

  it('asks before recording the cart by cash while a checkout is open, and takes a paid one instead', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('card');
    r.service.answers.checkout?.push(kept);
    await r.a.generateCard();
    r.a.reset();
    r.a.open(r.ctx());
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    r.service.answers.paymentStatus?.push({ data: { status: 'pending' } });
    await r.a.confirm();
    expect(r.s().question).toMatchObject({ kind: 'card', amount: 782, method: 'cash' });
    expect(r.offlineOrders).toHaveLength(0);
    r.a.keepWaiting();

    r.service.answers.paymentStatus?.push({ data: { status: 'paid', amount: 782 } });
    await r.a.confirm();
    expect(r.offlineOrders).toHaveLength(0);
    expect(r.s().completed).toMatchObject({ method: 'card', sale: { orderId: 'c1' } });
  });

  it('cancels the open checkout on the service on "Record anyway", says so, then records the cash sale', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('card');
    r.service.answers.checkout?.push(kept);
    await r.a.generateCard();
    r.a.reset();
    r.a.open(r.ctx());
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    await r.a.confirm();

    // Unreachable, the cancel records nothing: a late payment would sell the cart twice.
    r.service.answers.cancelPayment?.push(offline());
    await r.a.recordAnyway();
    expect(r.s()).toMatchObject({ error: TEXT.cancelFailed, question: { kind: 'card' } });
    expect(r.offlineOrders).toHaveLength(0);

    r.service.answers.cancelPayment?.push({ data: { status: 'cancelled', order_id: 'c1' } });
    await r.a.recordAnyway();
    expect(r.s().card).toBeNull();
    expect(r.offlineOrders).toHaveLength(1);
    expect(r.s().notice).toBe(cancelledNotice('card', 'TND-7'));
    expect(r.s().completed?.method).toBe('cash');
  });

  it('takes the checkout as the sale when the cancel answers that it was paid meanwhile', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('card');
    r.service.answers.checkout?.push(kept);
    await r.a.generateCard();
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    await r.a.confirm();
    r.service.answers.cancelPayment?.push({ data: { status: 'paid', order_id: 'c1', amount: 782 } });
    await r.a.recordAnyway();
    expect(r.offlineOrders).toHaveLength(0);
    expect(r.s().completed).toMatchObject({ method: 'card', sale: { orderId: 'c1', total: 782 } });
  });

  it('shows a decline that came while the sheet was closed on the card panel when it opens again', async () => {
    const r = rig({ stored: { [LAST_METHOD_KEY]: 'cash' } });
    await vi.advanceTimersByTimeAsync(0);
    r.a.open(r.ctx());
    r.a.chooseMethod('card');
    r.service.answers.checkout?.push(kept);
    await r.a.generateCard();
    r.a.reset();
    r.service.answers.paymentStatus?.push({ data: { status: 'failed' } });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    r.a.open(r.ctx());
    expect(r.s()).toMatchObject({ method: 'card', cardError: TEXT.cardDeclined });
  });
});

describe('opening and the kiosk', () => {
  it('preselects the remembered method and a customer PIN, but never cash at the kiosk', async () => {
    const r = rig({ stored: { [LAST_METHOD_KEY]: 'cash' } });
    await vi.advanceTimersByTimeAsync(0);
    r.a.open(r.ctx({ customer: { name: 'Duka Ltd', kra_pin: 'P051234567X' } }));
    expect(r.s()).toMatchObject({ method: 'cash', b2b: true, pin: 'P051234567X' });
    r.a.reset();
    r.a.open(r.ctx({ kiosk: true }));
    expect(r.s().method).toBeNull();
    r.a.chooseMethod('cash');
    expect(r.s().method).toBeNull();
  });
});

describe('printing', () => {
  const auto = { enabled: true, autoPrintOnSale: true };

  it('prints once per sale, opening the drawer for cash by the setting, with a merchant copy', async () => {
    const r = rig({ config: { ...auto, printMerchantCopy: true } });
    r.a.open(r.ctx());
    r.a.chooseMethod('cash');
    r.a.setCash('760');
    await r.a.confirm();
    await vi.advanceTimersByTimeAsync(0);
    expect(r.sent.map((x) => x.options)).toEqual([
      { fallbackQrUrl: 'https://r.test/r/cu-1', openDrawerOverride: null },
      { fallbackQrUrl: 'https://r.test/r/cu-1', openDrawerOverride: false, merchantCopy: true },
    ]);
    expect(r.s().print).toBe('done');
  });

  it('never opens the drawer for a card sale', async () => {
    const r = rig({ config: auto });
    r.a.open(r.ctx());
    r.a.chooseMethod('card');
    r.service.answers.checkout?.push({ data: { status: 'paid', order_id: 'c9', amount: 782 } });
    await r.a.generateCard();
    await vi.advanceTimersByTimeAsync(0);
    expect(r.sent.map((x) => x.options)).toEqual([{ openDrawerOverride: false }]);
  });
});

describe('a split payment', () => {
  it('records part M-Pesa and part cash on the device, with change from cash and the shift', async () => {
    const r = rig({ config: { enabled: true, autoPrintOnSale: true } });
    r.a.open(r.ctx({ online: false, tillSessionId: 's1' }));
    r.a.setCash('300');
    await r.a.confirmSplit([{ method: 'mpesa', amount: 500, reference: 'qft12abc34' }]);
    expect(r.offlineOrders[0]).toMatchObject({
      paymentMethod: 'split',
      tillSessionId: 's1',
      payments: [
        { method: 'mpesa', amount: 500, reference: 'QFT12ABC34' },
        { method: 'cash', amount: 260, tendered: 300, change: 40 },
      ],
    });
    expect(r.s().completed).toMatchObject({ change: 40, method: 'cash' });
    expect(r.a.receiptRecord()?.payments).toHaveLength(2);
    // Cash changed hands: the drawer follows its setting, as for a cash sale.
    await vi.runAllTimersAsync();
    expect(r.sent[0]?.options).toMatchObject({ openDrawerOverride: null });
  });

  it.each([
    ['cash short', { cash: '200', pin: false }, 'Cash received is short by Ksh 60'],
    ['a KRA PIN, which only the service takes', { cash: '300', pin: true }, SPLIT_TEXT.attributes],
  ])('records nothing with %s', async (_name, c, error) => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.setCash(c.cash);
    if (c.pin) {
      r.a.setB2b(true);
      r.a.setPin('P051234567X');
    }
    await r.a.confirmSplit([{ method: 'mpesa', amount: 500, reference: 'QFT12ABC34' }]);
    expect(r.offlineOrders).toEqual([]);
    expect(r.service.calls).toEqual([]);
    expect(r.s().error).toBe(error);
  });

  it('gives an ordinary cash sale its tendered amount and change for the receipt', async () => {
    const r = rig();
    r.a.open(r.ctx());
    r.a.chooseMethod('cash');
    r.a.setCash('1000');
    await r.a.confirm();
    expect(r.offlineOrders[0]?.payments).toEqual([
      { method: 'cash', amount: 760, tendered: 1000, change: 240 },
    ]);
  });
});
