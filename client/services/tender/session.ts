// The tender sheet's state and actions, without any view: method choice, cash, the M-Pesa prompt
// and card checkout with their polls, the held request, completion, the receipt and its printing.
// Everything outside (service, outbox, printer, storage, clock) is injected, so the whole road of a
// sale runs headless in tests.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { PrinterConfig, PrintSeller, ReceiptRecord } from '../printer';
import type { OfflineOrderInput, OfflineOrderResult } from '../sync';
import type { TillLocation } from '../till/branch';
import type { CartLine, SaleCustomer } from '../till/cart';
import type { SaleDiscount } from '../money';
import {
  TENDER_METHODS,
  changeDue,
  methodAmounts,
  tenderAmounts,
  type TenderMethod,
  type TenderSeller,
} from './amounts';
import {
  cashReceived,
  phoneReady,
  pinValid,
  pressCashKey,
  typedPin,
  typedPromoterCode,
  type CashKey,
} from './entry';
import { HELD_TEXT, failureKind, failureText, keyForBody, type SaleKey } from './held';
import type { HeldStorage } from './heldStorage';
import {
  CARD_WAIT_MS,
  MPESA_WAIT_MS,
  pollPayment,
  readPaymentReply,
  type PaymentReply,
  type Timers,
} from './poll';
import { printSaleReceipt, type PrintDeps, type PrintState } from './print';
import type { SalePaymentPart } from '../records';
import { checkSplit, paymentsOf, withPayments, type SplitEntry } from './split';
import { buildReceiptRecord, receiptFromOrderRow } from './receipt';
import {
  cardCheckoutBody,
  mpesaCheckoutBody,
  offlineOrderInput,
  offlineRefusal,
  recordingFor,
  saleBody,
  snapshotSignature,
  takeSnapshot,
  type CompletedSale,
  type SaleSnapshot,
} from './sale';

export const LAST_METHOD_KEY = 'pos.last_method';

export const TEXT = {
  promptTimeout: 'No confirmation received. The customer may have missed the prompt - send it again.',
  promptFailed: 'The customer cancelled or the prompt failed.',
  promptCancelled: 'Prompt cancelled at the till.',
  promptSendFailed: 'Could not send the M-Pesa prompt',
  cardTimeout: 'No confirmation received. Ask the customer to try again or pick another payment method.',
  cardDeclined: 'The card charge was declined.',
  cardNoUrl: 'Card checkout did not return a scan URL. Try again.',
  cardFailed: 'Could not start the card payment',
  saleFailed: 'Could not record the sale',
  promptOffline:
    'An M-Pesa prompt needs the network - nothing was sent. Reconnect, or record the payment from the M-Pesa SMS.',
  cardOffline:
    'A card checkout needs the network - nothing was sent. Reconnect, or take cash or M-Pesa instead.',
  cancelFailed:
    'Could not cancel the open payment on the service, so nothing was recorded. Check the connection and try again.',
  paidAfterCancel: 'Payment received for a cancelled sale: refund or keep',
} as const;

/** "The M-Pesa prompt TND-1001 was cancelled on the service." */
export function cancelledNotice(kind: 'mpesa' | 'card', orderNumber: string): string {
  return `The ${kind === 'card' ? 'card checkout' : 'M-Pesa prompt'} ${orderNumber} was cancelled on the service.`;
}

export interface TenderContext {
  lines: CartLine[];
  customer: SaleCustomer | null;
  discount: SaleDiscount;
  note: string;
  sellerId: string;
  seller: (TenderSeller & PrintSeller) | null;
  location: TillLocation | null;
  online: boolean;
  kiosk: boolean;
  /** The open shift its sales count toward, when there is one. */
  tillSessionId?: string | null;
}

export interface PendingOrder {
  orderId: string;
  orderNumber: string;
  amount: number;
  snapshot: SaleSnapshot;
}

export interface PromptState extends PendingOrder {
  phase: 'waiting' | 'failed';
  phone: string;
  deadline: number;
  failure: string;
}

export interface CardCheckout extends PendingOrder {
  authorizationUrl: string;
  reference: string;
  receiptUrl: string;
  deadline: number;
}

export type HeldKind = 'sale' | 'mpesa' | 'card';

export interface HeldRequest {
  kind: HeldKind;
  method: TenderMethod;
  body: Record<string, unknown>;
  key: SaleKey;
  snapshot: SaleSnapshot;
}

export interface Completion {
  sale: CompletedSale;
  snapshot: SaleSnapshot;
  method: TenderMethod;
  mpesaReceipt: string;
  change: number;
  /** Recorded while the till was offline. */
  offline: boolean;
  /** Each part of a split payment; an ordinary sale's one payment follows from the rest. */
  payments?: SalePaymentPart[];
}

/** Another payment for a cart is open: the cashier confirms before recording it another way. */
export interface OpenPaymentQuestion {
  method: TenderMethod;
  kind: 'mpesa' | 'card';
  amount: number;
  orderNumber: string;
}

export interface TenderState {
  ctx: TenderContext | null;
  method: TenderMethod | null;
  cashText: string;
  phone: string;
  b2b: boolean;
  pin: string;
  promoter: boolean;
  promoterCode: string;
  prompt: PromptState | null;
  /** An earlier prompt kept after "Back to payment methods", so "Send prompt" retries that order. */
  pendingMpesa: PendingOrder | null;
  card: CardCheckout | null;
  cardError: string;
  held: HeldRequest | null;
  /** The shop of a held request found on the device at start, until it is settled. */
  heldSellerId: string | null;
  /** The key of the last request, reused while its body stays the same. */
  lastKey: SaleKey | null;
  error: string;
  busy: boolean;
  completed: Completion | null;
  print: PrintState;
  printNotice: string;
  question: OpenPaymentQuestion | null;
  rememberedMethod: TenderMethod | null;
  /** Says what "Record anyway" did to the open payment before recording. */
  notice: string;
  /** A payment that came in for a sale this till had cancelled, until the cashier dismisses it. */
  paidAfterCancel: { orderNumber: string; amount: number | null } | null;
}

export interface TenderService {
  sale(body: Record<string, unknown>): Promise<{ data: unknown }>;
  checkout(body: Record<string, unknown>): Promise<{ data: unknown }>;
  paymentStatus(orderId: string): Promise<{ data: unknown }>;
  retryStk(orderId: string, phone: string): Promise<{ data: unknown }>;
  /** Tells the service the till gave up this prompt or checkout. */
  cancelPayment(orderId: string): Promise<{ data: unknown }>;
}

export interface TenderDeps {
  service: TenderService;
  createOfflineOrder(input: OfflineOrderInput): Promise<OfflineOrderResult>;
  receiptUrl(clientUuid: string): string;
  mintKey(): string;
  timers: Timers;
  storage: { get(key: string): Promise<unknown>; set(key: string, value: unknown): Promise<void> };
  printer: PrintDeps;
  printerConfig(): PrinterConfig;
  /** The sale's row of the local orders table, when there is one. */
  orderRow(orderId: string): (ReceiptRecord & { order_number?: string | number | null }) | undefined;
  haptic?(): void;
  notify?(title: string, body: string): void;
  /** Where a request without an answer is kept, so a reload cannot forget it. */
  heldStorage?: HeldStorage;
}

export type TenderStore = StoreApi<TenderState> & { actions: TenderActions; dispose(): void };

const BLANK = {
  method: null,
  cashText: '',
  phone: '',
  b2b: false,
  pin: '',
  promoter: false,
  promoterCode: '',
  prompt: null,
  pendingMpesa: null,
  error: '',
  busy: false,
  completed: null,
  print: 'idle',
  printNotice: '',
  question: null,
  notice: '',
} satisfies Partial<TenderState>;

function isMethod(v: unknown): v is TenderMethod {
  return typeof v === 'string' && (TENDER_METHODS as readonly string[]).includes(v);
}

/** The B2B PIN and promoter code a sale carries: unticked boxes send nothing. */
export function saleAttrs(s: Pick<TenderState, 'b2b' | 'pin' | 'promoter' | 'promoterCode'>) {
  return { taxId: s.b2b ? s.pin : '', promoterCode: s.promoter ? s.promoterCode.trim() : '' };
}

/** While B2B is ticked no payment starts without a valid PIN (an empty one is not). */
export function pinBlocks(s: Pick<TenderState, 'b2b' | 'pin'>): boolean {
  return s.b2b && !pinValid(s.pin);
}

export function createTenderSession(deps: TenderDeps) {
  const kept = deps.heldStorage?.load() ?? null;
  const store = createStore<TenderState>()(() => ({
    ctx: null,
    ...BLANK,
    ...(kept ? { error: HELD_TEXT } : {}),
    card: null,
    cardError: '',
    held: kept?.request ?? null,
    heldSellerId: kept?.sellerId ?? null,
    lastKey: null,
    rememberedMethod: null,
    paidAfterCancel: null,
  }));
  const { getState: get, setState: set } = store;
  let stopPromptPoll: (() => void) | null = null;
  let stopCardPoll: (() => void) | null = null;
  let printedOrders = new Set<string>();
  // Cancelled prompts and checkouts still followed: a payment may yet arrive for them.
  const watches = new Map<string, () => void>();
  // Bumped on every reset, so a request of a sale that was dismissed cannot complete it later.
  let generation = 0;
  // A held request found at start is confirmed as soon as the sheet opens for its shop.
  let confirmKept = kept !== null;

  const settleHeld = () => {
    deps.heldStorage?.clear();
    set({ heldSellerId: null });
  };

  void deps.storage.get(LAST_METHOD_KEY).then((v) => {
    if (isMethod(v)) set({ rememberedMethod: v });
  });

  const ctxOf = (): TenderContext => {
    const ctx = get().ctx;
    if (!ctx) throw new Error('the tender sheet has no cart');
    return ctx;
  };

  const snapshotNow = (): SaleSnapshot => {
    const ctx = ctxOf();
    return takeSnapshot({ ...ctx, ...saleAttrs(get()) });
  };

  const stopPrompt = () => {
    stopPromptPoll?.();
    stopPromptPoll = null;
  };
  const stopCard = () => {
    stopCardPoll?.();
    stopCardPoll = null;
  };

  function nextKey(body: Record<string, unknown>): SaleKey {
    const key = keyForBody(get().lastKey, body, deps.mintKey);
    set({ lastKey: key });
    return key;
  }

  function complete(c: Completion): void {
    stopPrompt();
    if (get().card?.orderId === c.sale.orderId) stopCard();
    set((s) => ({
      completed: c,
      held: null,
      lastKey: null,
      busy: false,
      error: '',
      prompt: null,
      pendingMpesa: s.pendingMpesa?.orderId === c.sale.orderId ? null : s.pendingMpesa,
      card: s.card?.orderId === c.sale.orderId ? null : s.card,
      cardError: s.card?.orderId === c.sale.orderId ? '' : s.cardError,
      rememberedMethod: c.method,
      question: null,
    }));
    void deps.storage.set(LAST_METHOD_KEY, c.method);
    deps.haptic?.();
    const config = deps.printerConfig();
    const seller = get().ctx?.seller;
    if (config.enabled && config.autoPrintOnSale && seller && !printedOrders.has(c.sale.orderId)) {
      printedOrders.add(c.sale.orderId);
      void printReceipt();
    }
  }

  function receiptRecord(): ReceiptRecord | null {
    const c = get().completed;
    if (!c) return null;
    const paid = paymentsOf(c);
    const row = receiptFromOrderRow(deps.orderRow(c.sale.orderId));
    if (row) return withPayments(row, paid);
    const built = buildReceiptRecord({
      sale: c.sale,
      snapshot: c.snapshot,
      method: c.method,
      orderNumber: shownOrderNumber(),
      currency: get().ctx?.seller?.currency,
      ...(c.mpesaReceipt ? { mpesaReceipt: c.mpesaReceipt } : {}),
      now: new Date(deps.timers.now()),
    });
    return withPayments(built, paid);
  }

  /** The local row's number as soon as it has one (so "OFF-" turns into the service's), else the sale's. */
  function shownOrderNumber(): string {
    const c = get().completed;
    if (!c) return '';
    const n = deps.orderRow(c.sale.orderId)?.order_number;
    return n !== undefined && n !== null && String(n) !== '' ? String(n) : c.sale.orderNumber;
  }

  async function printReceipt(): Promise<void> {
    const record = receiptRecord();
    const c = get().completed;
    if (!record || !c) return;
    const gen = generation;
    const notice = await printSaleReceipt(
      {
        record,
        seller: get().ctx?.seller,
        config: deps.printerConfig(),
        method: c.method,
        kiosk: get().ctx?.kiosk ?? false,
      },
      deps.printer,
      (state) => {
        if (gen === generation) set({ print: state });
      },
    );
    if (gen === generation && notice) set({ printNotice: notice });
  }

  // ---- M-Pesa prompt ----

  function startPromptPoll(p: PromptState): void {
    stopPrompt();
    const gen = generation;
    stopPromptPoll = pollPayment(
      () => deps.service.paymentStatus(p.orderId).then((r) => r.data),
      p.deadline,
      {
        onPaid: (reply) => {
          if (gen !== generation) return;
          complete({
            sale: {
              clientUuid: '',
              orderId: p.orderId,
              orderNumber: reply.order_number || p.orderNumber,
              receiptUrl: '',
              total: reply.amount ?? p.amount,
            },
            snapshot: p.snapshot,
            method: 'mpesa',
            mpesaReceipt: reply.mpesa_receipt,
            change: 0,
            offline: false,
          });
        },
        onFailed: (reason) => failPrompt(reason || TEXT.promptFailed),
        onTimeout: () => failPrompt(TEXT.promptTimeout),
      },
      deps.timers,
    );
  }

  function failPrompt(reason: string): void {
    stopPrompt();
    set((s) => (s.prompt ? { prompt: { ...s.prompt, phase: 'failed', failure: reason } } : {}));
  }

  function promptAnswered(
    reply: PaymentReply,
    snapshot: SaleSnapshot,
    fallbackAmount: number,
    phone: string,
  ) {
    if (reply.status === 'paid') {
      complete({
        sale: {
          clientUuid: '',
          orderId: reply.order_id,
          orderNumber: reply.order_number,
          receiptUrl: reply.receipt_url,
          total: reply.amount ?? fallbackAmount,
        },
        snapshot,
        method: 'mpesa',
        mpesaReceipt: reply.mpesa_receipt,
        change: 0,
        offline: false,
      });
      return;
    }
    const prompt: PromptState = {
      phase: 'waiting',
      orderId: reply.order_id,
      orderNumber: reply.order_number,
      amount: reply.amount ?? fallbackAmount,
      snapshot,
      phone,
      deadline: deps.timers.now() + MPESA_WAIT_MS,
      failure: '',
    };
    set({ prompt, pendingMpesa: null, busy: false, error: '', held: null, lastKey: null });
    startPromptPoll(prompt);
  }

  async function sendPrompt(): Promise<void> {
    const s = get();
    const ctx = ctxOf();
    if (s.busy || s.held || pinBlocks(s) || !phoneReady(s.phone)) return;
    if (!ctx.online) {
      set({ error: TEXT.promptOffline });
      return;
    }
    const snapshot = snapshotNow();
    const sig = snapshotSignature(snapshot);
    const earlier = s.prompt ?? s.pendingMpesa;
    const phone = s.phone;
    const gen = generation;
    // A prompt for this same cart is sent again on its own order rather than a new one.
    if (earlier && snapshotSignature(earlier.snapshot) === sig) {
      set({ busy: true, error: '' });
      try {
        const reply = readPaymentReply((await deps.service.retryStk(earlier.orderId, phone)).data);
        if (gen !== generation) return;
        promptAnswered(
          {
            ...reply,
            order_id: reply.order_id || earlier.orderId,
            order_number: reply.order_number || earlier.orderNumber,
          },
          earlier.snapshot,
          earlier.amount,
          phone,
        );
      } catch (err) {
        if (gen !== generation) return;
        set({ busy: false, error: failureText(err, TEXT.promptSendFailed) });
      }
      return;
    }
    if (!(await settleOpenPayments('mpesa', 'mpesa'))) return;
    const body = mpesaCheckoutBody(snapshot, phone);
    await sendHeld({ kind: 'mpesa', method: 'mpesa', body, key: nextKey(body), snapshot }, ctx);
  }

  // ---- card checkout ----

  function startCardPoll(c: CardCheckout): void {
    stopCard();
    stopCardPoll = pollPayment(
      () => deps.service.paymentStatus(c.orderId).then((r) => r.data),
      c.deadline,
      {
        onPaid: (reply) =>
          complete({
            sale: {
              clientUuid: '',
              orderId: c.orderId,
              orderNumber: reply.order_number || c.orderNumber,
              receiptUrl: c.receiptUrl,
              total: reply.amount ?? c.amount,
            },
            snapshot: c.snapshot,
            method: 'card',
            mpesaReceipt: '',
            change: 0,
            offline: false,
          }),
        onFailed: (reason) => dropCard(reason || TEXT.cardDeclined),
        onTimeout: () => dropCard(TEXT.cardTimeout),
      },
      deps.timers,
    );
  }

  function dropCard(error: string): void {
    stopCard();
    set({ card: null, cardError: error });
  }

  function cardAnswered(reply: PaymentReply, snapshot: SaleSnapshot): void {
    const fallback = snapshot.amounts.card;
    if (reply.status === 'paid') {
      complete({
        sale: {
          clientUuid: '',
          orderId: reply.order_id,
          orderNumber: reply.order_number,
          receiptUrl: reply.receipt_url,
          total: reply.amount ?? fallback,
        },
        snapshot,
        method: 'card',
        mpesaReceipt: '',
        change: 0,
        offline: false,
      });
      return;
    }
    if (!reply.authorization_url) {
      set({ busy: false, held: null, cardError: TEXT.cardNoUrl });
      return;
    }
    const card: CardCheckout = {
      orderId: reply.order_id,
      orderNumber: reply.order_number,
      amount: reply.amount ?? fallback,
      authorizationUrl: reply.authorization_url,
      reference: reply.reference,
      receiptUrl: reply.receipt_url,
      deadline: deps.timers.now() + CARD_WAIT_MS,
      snapshot,
    };
    set({ card, cardError: '', busy: false, held: null, lastKey: null, error: '' });
    startCardPoll(card);
  }

  async function generateCard(): Promise<void> {
    const s = get();
    const ctx = ctxOf();
    if (s.busy || s.held || s.card || pinBlocks(s)) return;
    if (!ctx.online) {
      set({ cardError: TEXT.cardOffline });
      return;
    }
    if (!(await settleOpenPayments('card', 'card'))) return;
    const snapshot = snapshotNow();
    const body = cardCheckoutBody(snapshot);
    await sendHeld({ kind: 'card', method: 'card', body, key: nextKey(body), snapshot }, ctx);
  }

  // ---- requests that must not happen twice ----

  async function sendHeld(req: HeldRequest, ctx: TenderContext): Promise<void> {
    const gen = generation;
    set({ busy: true, error: '', cardError: '' });
    const body = { ...req.body, client_uuid: req.key.key };
    // Kept before it leaves: if the answer is lost and the till reloads, the same key goes again.
    deps.heldStorage?.save({ sellerId: get().heldSellerId ?? ctx.sellerId, request: req });
    try {
      const call = req.kind === 'sale' ? deps.service.sale(body) : deps.service.checkout(body);
      const data = (await call).data;
      settleHeld();
      if (gen !== generation) return;
      if (req.kind === 'sale') {
        const r = (data ?? {}) as Record<string, unknown>;
        const clientUuid = typeof r.client_uuid === 'string' ? r.client_uuid : req.key.key;
        complete({
          sale: {
            clientUuid,
            orderId: typeof r.order_id === 'string' ? r.order_id : '',
            orderNumber: typeof r.order_number === 'string' ? r.order_number : '',
            receiptUrl: deps.receiptUrl(clientUuid),
            total: typeof r.total === 'number' ? r.total : req.snapshot.amounts.sale,
          },
          snapshot: req.snapshot,
          method: req.method,
          mpesaReceipt: '',
          change:
            req.method === 'cash' ? changeDue(cashReceived(get().cashText), req.snapshot.amounts.sale) : 0,
          offline: !ctx.online,
        });
      } else if (req.kind === 'mpesa') {
        promptAnswered(
          readPaymentReply(data),
          req.snapshot,
          req.snapshot.amounts.mpesa,
          String(req.body.phone ?? ''),
        );
      } else {
        cardAnswered(readPaymentReply(data), req.snapshot);
      }
    } catch (err) {
      if (failureKind(err) !== 'unknown') settleHeld();
      if (gen !== generation) return;
      const fallback =
        req.kind === 'sale'
          ? TEXT.saleFailed
          : req.kind === 'mpesa'
            ? TEXT.promptSendFailed
            : TEXT.cardFailed;
      if (failureKind(err) === 'unknown') {
        // No answer: the sale may exist on the service. Hold it, to be sent again only unchanged.
        set({ busy: false, held: req, error: HELD_TEXT });
        return;
      }
      const text = failureText(err, fallback);
      set(
        req.kind === 'card'
          ? { busy: false, held: null, cardError: text }
          : { busy: false, held: null, error: text },
      );
    }
  }

  async function retryHeld(): Promise<void> {
    const held = get().held;
    if (!held || get().busy) return;
    await sendHeld(held, ctxOf());
  }

  /** Gives up on a held request on purpose; the next attempt is a new sale with a new key. */
  function cancelHeld(): void {
    settleHeld();
    set({ held: null, lastKey: null, error: '', busy: false });
  }

  // ---- one cart, one payment ----

  function openPayment(method: TenderMethod): (PendingOrder & { kind: 'mpesa' | 'card' }) | null {
    const s = get();
    if (method !== 'card' && s.card) return { ...s.card, kind: 'card' };
    const mpesa = s.prompt ?? s.pendingMpesa;
    if (method !== 'mpesa' && mpesa) return { ...mpesa, kind: 'mpesa' };
    return null;
  }

  let resumeAfterQuestion: (() => Promise<void>) | null = null;

  /**
   * Before a cart is recorded another way, an open prompt or checkout is checked: paid, it completes
   * that sale instead; otherwise the cashier is asked. Resolves true when recording may go on.
   */
  async function settleOpenPayments(
    method: TenderMethod,
    action: TenderMethod | 'confirm',
  ): Promise<boolean> {
    const open = openPayment(method);
    if (!open) return true;
    const gen = generation;
    set({ busy: true, error: '' });
    let paid: PaymentReply | null = null;
    try {
      const reply = readPaymentReply((await deps.service.paymentStatus(open.orderId)).data);
      if (reply.status === 'paid') paid = reply;
    } catch {
      // Unknown status: the cashier decides.
    }
    if (gen !== generation) return false;
    set({ busy: false });
    if (paid) {
      completeOpen(open, paid);
      return false;
    }
    resumeAfterQuestion = action === 'confirm' ? confirm : action === 'card' ? generateCard : sendPrompt;
    set({ question: { method, kind: open.kind, amount: open.amount, orderNumber: open.orderNumber } });
    return false;
  }

  /**
   * "Record anyway": the open prompt or checkout is cancelled on the service first, so a payment
   * that still comes for it is kept apart instead of selling the cart twice; then the sale goes on.
   */
  async function recordAnyway(): Promise<void> {
    const q = get().question;
    const resume = resumeAfterQuestion;
    const open = q ? openPayment(q.method) : null;
    if (!q || !resume || !open) return;
    const gen = generation;
    set({ busy: true, error: '' });
    let reply: PaymentReply;
    try {
      reply = readPaymentReply((await deps.service.cancelPayment(open.orderId)).data);
    } catch {
      if (gen === generation) set({ busy: false, error: TEXT.cancelFailed });
      return;
    }
    if (gen !== generation) return;
    resumeAfterQuestion = null;
    set({ busy: false, question: null });
    if (reply.status === 'paid') {
      // Paid in the meantime: that is the sale.
      completeOpen(open, reply);
      return;
    }
    dropOpen(open);
    set({ notice: cancelledNotice(open.kind, open.orderNumber) });
    await resume();
  }

  function completeOpen(open: PendingOrder & { kind: 'mpesa' | 'card' }, paid: PaymentReply): void {
    complete({
      sale: {
        clientUuid: '',
        orderId: open.orderId,
        orderNumber: paid.order_number || open.orderNumber,
        receiptUrl: open.kind === 'card' ? (get().card?.receiptUrl ?? '') : '',
        total: paid.amount ?? open.amount,
      },
      snapshot: open.snapshot,
      method: open.kind,
      mpesaReceipt: paid.mpesa_receipt,
      change: 0,
      offline: false,
    });
  }

  function dropOpen(open: PendingOrder & { kind: 'mpesa' | 'card' }): void {
    if (open.kind === 'card') {
      stopCard();
      set({ card: null, cardError: '' });
    } else {
      stopPrompt();
      set({ prompt: null, pendingMpesa: null });
    }
    watchCancelled(open.orderId, open.orderNumber, open.kind === 'card' ? CARD_WAIT_MS : MPESA_WAIT_MS);
  }

  /** Follows a cancelled payment for a while, so money that still arrives is not missed. */
  function watchCancelled(orderId: string, orderNumber: string, waitMs: number): void {
    watches.get(orderId)?.();
    const stop = pollPayment(
      () => deps.service.paymentStatus(orderId).then((r) => r.data),
      deps.timers.now() + waitMs,
      {
        onPaid: () => watches.delete(orderId),
        onPaidAfterCancel: (reply) => {
          watches.delete(orderId);
          const number = reply.order_number || orderNumber;
          set({ paidAfterCancel: { orderNumber: number, amount: reply.amount } });
          deps.notify?.(TEXT.paidAfterCancel, number);
        },
        onFailed: () => watches.delete(orderId),
        onTimeout: () => watches.delete(orderId),
      },
      deps.timers,
    );
    watches.set(orderId, stop);
  }

  /** Tells the service; an answer that it was paid meanwhile completes that sale. */
  function cancelOnService(open: PendingOrder & { kind: 'mpesa' | 'card' }): void {
    const gen = generation;
    void deps.service
      .cancelPayment(open.orderId)
      .then((r) => {
        const reply = readPaymentReply(r.data);
        if (reply.status === 'paid' && gen === generation && !get().completed) completeOpen(open, reply);
      })
      .catch(() => {
        // Unanswered: the watch below still sees a payment that comes in.
      });
    watchCancelled(open.orderId, open.orderNumber, open.kind === 'card' ? CARD_WAIT_MS : MPESA_WAIT_MS);
  }

  function keepWaiting(): void {
    resumeAfterQuestion = null;
    set({ question: null });
  }

  // ---- confirm (cash, and M-Pesa from the SMS while offline) ----

  function canConfirm(): boolean {
    const s = get();
    const ctx = s.ctx;
    if (!ctx || !s.method || s.busy || s.held || pinBlocks(s)) return false;
    if (s.method === 'card') return false;
    if (s.method === 'mpesa' && ctx.online) return false;
    if (s.method === 'cash') {
      const amounts = tenderAmounts(ctx.lines, ctx.discount, ctx.seller);
      return cashReceived(s.cashText) >= amounts.sale;
    }
    return true;
  }

  async function confirm(): Promise<void> {
    if (!canConfirm()) return;
    const s = get();
    const ctx = ctxOf();
    const method = s.method === 'mpesa' ? 'mpesa' : 'cash';
    const attrs = saleAttrs(s);
    const refusal = offlineRefusal(ctx.online, attrs);
    if (refusal) {
      set({ error: refusal });
      return;
    }
    if (!(await settleOpenPayments(method, 'confirm'))) return;
    const snapshot = snapshotNow();
    if (recordingFor(method, ctx.online, attrs) === 'sale') {
      const body = saleBody(snapshot, method);
      await sendHeld({ kind: 'sale', method, body, key: nextKey(body), snapshot }, ctx);
      return;
    }
    const change = method === 'cash' ? changeDue(cashReceived(get().cashText), snapshot.amounts.sale) : 0;
    await recordOnDevice(snapshot, method, change, {
      payments: paymentsOf({ method, sale: { total: snapshot.amounts.sale }, change, mpesaReceipt: '' }),
    });
  }

  /** Part cash, part M-Pesa from the SMS: recorded on the device like a cash sale. */
  async function confirmSplit(others: SplitEntry[]): Promise<void> {
    const s = get();
    if (s.busy || s.held || pinBlocks(s) || ctxOf().kiosk) return;
    const snapshot = snapshotNow();
    const split = checkSplit({
      attrs: saleAttrs(s),
      paymentOpen: openPayment('cash') !== null,
      saleAmount: snapshot.amounts.sale,
      others,
      cashReceived: cashReceived(s.cashText),
    });
    if (!split.ok) {
      set({ error: split.error });
      return;
    }
    await recordOnDevice(snapshot, 'cash', split.change, { paymentMethod: 'split', payments: split.parts });
  }

  async function recordOnDevice(
    snapshot: SaleSnapshot,
    method: 'cash' | 'mpesa',
    change: number,
    extra: Pick<OfflineOrderInput, 'paymentMethod' | 'payments'>,
  ): Promise<void> {
    const ctx = ctxOf();
    const gen = generation;
    set({ busy: true, error: '' });
    try {
      const input = offlineOrderInput(snapshot, ctx.sellerId, method, ctx.seller?.currency);
      const result = await deps.createOfflineOrder({ ...input, ...extra });
      if (gen !== generation) return;
      complete({
        sale: result,
        snapshot,
        method,
        mpesaReceipt: '',
        change,
        offline: !ctx.online,
        ...(extra.paymentMethod === 'split' && extra.payments ? { payments: extra.payments } : {}),
      });
    } catch (err) {
      if (gen !== generation) return;
      set({ busy: false, error: failureText(err, TEXT.saleFailed) });
    }
  }

  // ---- inputs ----

  const locked = () => get().held !== null || get().busy;

  /** The held request found at start when it is this shop's, for the till to show its cart. */
  function keptSale(sellerId: string): HeldRequest | null {
    const s = get();
    return s.held && s.heldSellerId === sellerId ? s.held : null;
  }

  function chooseMethod(method: TenderMethod | null): void {
    if (locked()) return;
    const ctx = get().ctx;
    if (method === 'cash' && ctx?.kiosk) return;
    set((s) => ({
      method,
      error: '',
      phone: method === 'mpesa' && !s.phone ? (ctx?.customer?.phone ?? '') : s.phone,
    }));
  }

  /** The sheet became visible: preselect the remembered method and a customer's KRA PIN. */
  function open(ctx: TenderContext): void {
    set({ ctx });
    if (confirmKept && get().held) {
      if (get().heldSellerId !== ctx.sellerId) {
        // Another shop's sale: never sent from this session, and left on the device for its own.
        confirmKept = false;
        set({ held: null, heldSellerId: null, error: '' });
      } else if (ctx.online) {
        confirmKept = false;
        void retryHeld();
        return;
      }
    }
    const s = get();
    // A card payment that failed while the sheet was closed is the first thing the cashier sees.
    if (!s.method && s.cardError && !s.card) chooseMethod('card');
    else if (!s.method && s.rememberedMethod && !(ctx.kiosk && s.rememberedMethod === 'cash'))
      chooseMethod(s.rememberedMethod);
    const pin = ctx.customer?.kra_pin;
    if (pin && !get().pin) set({ b2b: true, pin: typedPin(pin) });
  }

  /** Clears the sale's inputs and its prompt; a kept card checkout goes on. */
  function reset(): void {
    generation += 1;
    stopPrompt();
    resumeAfterQuestion = null;
    set({ ...BLANK, held: null, lastKey: null });
  }

  // One recording action at a time: a second press while the first is under way does nothing, so a
  // double tap can never record the cart twice.
  let running = false;
  const exclusive = (work: () => Promise<void>) => async (): Promise<void> => {
    if (running) return;
    running = true;
    try {
      await work();
    } finally {
      running = false;
    }
  };

  const actions = {
    open,
    setContext: (ctx: TenderContext) => set({ ctx }),
    chooseMethod,
    setCash: (text: string) => !locked() && set({ cashText: text }),
    pressCash: (key: CashKey) => !locked() && set((s) => ({ cashText: pressCashKey(s.cashText, key) })),
    setPhone: (phone: string) => !locked() && set({ phone }),
    setB2b: (on: boolean) => !locked() && set({ b2b: on }),
    setPin: (text: string) => !locked() && set({ pin: typedPin(text) }),
    setPromoter: (on: boolean) => !locked() && set({ promoter: on }),
    setPromoterCode: (text: string) => !locked() && set({ promoterCode: typedPromoterCode(text) }),
    confirm: exclusive(confirm),
    confirmSplit: (others: SplitEntry[]) => exclusive(() => confirmSplit(others))(),
    canConfirm,
    sendPrompt: exclusive(sendPrompt),
    cancelPrompt: () => {
      const p = get().prompt;
      if (p?.phase !== 'waiting') return;
      failPrompt(TEXT.promptCancelled);
      cancelOnService({ ...p, kind: 'mpesa' });
    },
    backToMethods: () => {
      stopPrompt();
      set((s) => ({
        pendingMpesa: s.prompt
          ? {
              orderId: s.prompt.orderId,
              orderNumber: s.prompt.orderNumber,
              amount: s.prompt.amount,
              snapshot: s.prompt.snapshot,
            }
          : s.pendingMpesa,
        prompt: null,
        error: '',
      }));
    },
    generateCard: exclusive(generateCard),
    cancelCard: () => {
      const c = get().card;
      stopCard();
      set({ card: null, cardError: '' });
      if (c) cancelOnService({ ...c, kind: 'card' });
    },
    dismissPaidAfterCancel: () => set({ paidAfterCancel: null }),
    retryHeld: exclusive(retryHeld),
    cancelHeld,
    recordAnyway: exclusive(recordAnyway),
    keepWaiting,
    print: () => printReceipt(),
    receiptRecord,
    shownOrderNumber,
    reset,
    keptSale,
  };

  return {
    ...store,
    actions,
    dispose() {
      reset();
      stopCard();
      for (const stop of watches.values()) stop();
      watches.clear();
      printedOrders = new Set();
    },
  };
}

export type TenderActions = ReturnType<typeof createTenderSession>['actions'];

/** The amount each method button shows for the current cart. */
export function buttonAmounts(ctx: TenderContext) {
  return methodAmounts(tenderAmounts(ctx.lines, ctx.discount, ctx.seller), ctx.online);
}
