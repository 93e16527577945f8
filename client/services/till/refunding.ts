// Recording a refund: cash and store credit go on the device first and reach the service through
// the outbox under the refund's own client id, so a resend can never refund twice; an M-Pesa
// reversal is recorded on the service at once, since it needs the network anyway.
import type { Order, Refund, RefundMethod } from '../records';
import { buildRefund, checkReturn, methodProblem } from './returns';

export interface RefundDeps {
  online: boolean;
  mintId(): string;
  mintRowId(): string;
  now(): Date;
  /** Queues the refund and applies it to the local table, keyed by its client id. */
  queue(refund: Refund): Promise<void>;
  /** Records the refund on the service and answers its stored row. */
  post(refund: Refund): Promise<Refund>;
  /** Puts the service's row into the local table. */
  keep(refund: Refund): void;
  failureText(err: unknown, fallback: string): string;
}

export interface RefundRequest {
  order: Order;
  refunds: readonly Refund[];
  asked: Readonly<Record<string, number>>;
  method: RefundMethod;
  reference: string;
  reason: string;
  tillSessionId: string | null;
  locationId: string | null;
  /** The key of an earlier attempt whose answer was lost, sent again unchanged. */
  key?: string;
}

export type RefundOutcome = { ok: true; refund: Refund } | { ok: false; error: string; key?: string };

export const REFUND_FAILED = 'Could not record the refund';

export async function recordRefund(req: RefundRequest, deps: RefundDeps): Promise<RefundOutcome> {
  const checked = checkReturn(req.order, req.refunds, req.asked);
  if (!checked.ok) return checked;
  const problem = methodProblem(req.method, {
    online: deps.online,
    reference: req.reference,
    customerId: req.order.customer?._id ?? null,
  });
  if (problem) return { ok: false, error: problem };
  const refund = buildRefund({
    id: deps.mintRowId(),
    key: req.key ?? deps.mintId(),
    order: req.order,
    lines: checked.lines,
    amount: checked.amount,
    method: req.method,
    reference: req.reference,
    reason: req.reason,
    tillSessionId: req.tillSessionId,
    locationId: req.locationId,
    now: deps.now(),
  });
  try {
    if (req.method === 'mpesa') {
      const saved = await deps.post(refund);
      deps.keep(saved);
      return { ok: true, refund: saved };
    }
    await deps.queue(refund);
    return { ok: true, refund };
  } catch (err) {
    // The same key goes again on the next try, so a refund whose answer was lost is kept once.
    return { ok: false, error: deps.failureText(err, REFUND_FAILED), key: refund.client_uuid ?? '' };
  }
}
