// Following an M-Pesa prompt or a card checkout until it is paid, fails or runs out of time. The
// clock and timers are injected so tests drive the 2 500 ms polls and the deadlines by hand.
import { z } from 'zod';

export const MPESA_WAIT_MS = 120_000;
export const CARD_WAIT_MS = 300_000;
export const POLL_INTERVAL_MS = 2_500;
export const PAID_AFTER_CANCEL = 'paid_after_cancel';

export interface Timers {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const browserTimers: Timers = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (h) => globalThis.clearTimeout(h as ReturnType<typeof setTimeout>),
};

const text = z.string().catch('');
const amount = z.number().finite().nullable().catch(null);

/** A payment answer (checkout, retry or status), read leniently: a missing field reads as empty. */
export const paymentReplySchema = z.object({
  status: text,
  order_id: text,
  order_number: text,
  amount,
  mpesa_receipt: text,
  failure_reason: text,
  authorization_url: text,
  reference: text,
  receipt_url: text,
});
export type PaymentReply = z.infer<typeof paymentReplySchema>;

export function readPaymentReply(data: unknown): PaymentReply {
  return paymentReplySchema.parse(typeof data === 'object' && data !== null ? data : {});
}

export interface PollHandlers {
  onPaid(reply: PaymentReply): void;
  /** The service kept a payment that came in after the till had cancelled the sale. */
  onPaidAfterCancel?(reply: PaymentReply): void;
  onFailed(reason: string): void;
  onTimeout(): void;
}

/**
 * Polls every interval until paid, failed or past the deadline; a poll that fails is ignored and the
 * next one scheduled. The last check runs once the deadline is reached. Returns the stop function;
 * an answer that arrives after stopping is dropped.
 */
export function pollPayment(
  fetchStatus: () => Promise<unknown>,
  deadline: number,
  handlers: PollHandlers,
  timers: Timers,
  interval = POLL_INTERVAL_MS,
): () => void {
  let stopped = false;
  let handle: unknown = null;
  const stop = () => {
    stopped = true;
    if (handle !== null) timers.clearTimeout(handle);
    handle = null;
  };
  const next = () => {
    if (timers.now() >= deadline) {
      stop();
      handlers.onTimeout();
      return;
    }
    handle = timers.setTimeout(() => void tick(), interval);
  };
  const tick = async () => {
    handle = null;
    let reply: PaymentReply | null = null;
    try {
      reply = readPaymentReply(await fetchStatus());
    } catch {
      reply = null;
    }
    if (stopped) return;
    if (reply?.status === 'paid') {
      stop();
      handlers.onPaid(reply);
    } else if (reply?.status === PAID_AFTER_CANCEL && handlers.onPaidAfterCancel) {
      stop();
      handlers.onPaidAfterCancel(reply);
    } else if (reply?.status === 'failed') {
      stop();
      handlers.onFailed(reply.failure_reason);
    } else {
      next();
    }
  };
  handle = timers.setTimeout(() => void tick(), interval);
  return stop;
}

/** "Waiting 1:05"; at zero the last check is under way. */
export function countdownText(msLeft: number): string {
  if (msLeft <= 0) return 'Checking one last time…';
  const total = Math.ceil(msLeft / 1000);
  return `Waiting ${Math.floor(total / 60)}:${String(total % 60).padStart(2, '0')}`;
}
