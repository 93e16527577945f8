// Returns at the till: find the sale by its receipt number or the receipt's QR code (typed or
// scanned), choose what comes back, and refund it in cash, by M-Pesa reversal or as store credit.
import { useMemo, useState } from 'react';
import { Button, Sheet, TextField } from '../../../../components';
import { fmtMoney } from '../../../../services/money';
import type { Order, Refund, RefundMethod } from '../../../../services/records';
import { useSyncStatus, useSyncedTable } from '../../../../services/sync';
import {
  REFUND_METHODS,
  RETURN_TEXT,
  checkReturn,
  findSale,
  methodProblem,
  refundState,
  refundStateLabel,
  returnableLines,
} from '../../../../services/till/returns';
import { useTillShift } from '../../../../stores/tillShift';

function Lines({
  order,
  refunds,
  asked,
  onAsk,
}: {
  order: Order;
  refunds: Refund[];
  asked: Record<string, number>;
  onAsk: (key: string, n: number) => void;
}) {
  return (
    <ul className="pos-list" aria-label="Sold items">
      {returnableLines(order, refunds).map((l) => {
        const n = asked[l.key] ?? 0;
        const name = `${l.title}${l.variantName ? ` · ${l.variantName}` : ''}`;
        return (
          <li key={l.key} className="pos-return-line">
            <span>
              <strong>{name}</strong>
              <span className="pos-muted" style={{ display: 'block' }}>
                {`${l.sold} sold × ${fmtMoney(l.price)}${l.returned ? ` · ${l.returned} returned` : ''}`}
              </span>
            </span>
            <span className="pos-filters" role="group" aria-label={`Return ${name}`}>
              <button
                type="button"
                className="pos-chip"
                aria-label={`One less ${name}`}
                disabled={n === 0}
                onClick={() => onAsk(l.key, n - 1)}
              >
                −
              </button>
              <span
                aria-live="polite"
                style={{ minWidth: 24, textAlign: 'center' }}
              >{`${n} / ${l.left}`}</span>
              <button
                type="button"
                className="pos-chip"
                aria-label={`One more ${name}`}
                disabled={n >= l.left}
                onClick={() => onAsk(l.key, n + 1)}
              >
                +
              </button>
            </span>
          </li>
        );
      })}
    </ul>
  );
}

export function ReturnDialog({
  open,
  orderId,
  scanned,
  onCamera,
  onClose,
}: {
  open: boolean;
  /** The sale to return from, when opened from its detail. */
  orderId: string | null;
  /** A code the scanner read while the dialog was open. */
  scanned: { code: string; id: number } | null;
  /** Opens the camera to read the receipt's QR code. */
  onCamera: () => void;
  onClose: () => void;
}) {
  const orders = useSyncedTable('orders');
  const refunds = useSyncedTable('refunds');
  const status = useSyncStatus();
  const online = status.online && !status.forcedOffline;
  const [lookup, setLookup] = useState('');
  const [chosenId, setChosenId] = useState<string | null>(orderId);
  const [asked, setAsked] = useState<Record<string, number>>({});
  const [method, setMethod] = useState<RefundMethod>('cash');
  const [reference, setReference] = useState('');
  const [reason, setReason] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<Refund | null>(null);
  const [retryKey, setRetryKey] = useState<string | undefined>(undefined);
  const [lastScan, setLastScan] = useState<number | null>(null);

  // A scanned receipt QR or number looks the sale up at once.
  if (scanned && scanned.id !== lastScan && open) {
    setLastScan(scanned.id);
    setLookup(scanned.code);
    const found = findSale(orders, scanned.code);
    setChosenId(found?._id ?? null);
    setError(found ? '' : RETURN_TEXT.notFound);
  }

  const order = useMemo(() => orders.find((o) => o._id === chosenId) ?? null, [orders, chosenId]);
  const check = order ? checkReturn(order, refunds, asked) : null;
  const problem = order
    ? methodProblem(method, { online, reference, customerId: order.customer?._id ?? null })
    : null;

  const reset = () => {
    setLookup('');
    setChosenId(null);
    setAsked({});
    setMethod('cash');
    setReference('');
    setReason('');
    setError('');
    setDone(null);
    setRetryKey(undefined);
  };
  const close = () => {
    reset();
    onClose();
  };
  const find = () => {
    const found = findSale(orders, lookup);
    setChosenId(found?._id ?? null);
    setAsked({});
    setError(found ? '' : RETURN_TEXT.notFound);
  };
  const refund = async () => {
    if (!order) return;
    setBusy(true);
    setError('');
    const outcome = await useTillShift
      .getState()
      .refund(
        { order, refunds, asked, method, reference, reason, ...(retryKey ? { key: retryKey } : {}) },
        online,
      );
    setBusy(false);
    if (!outcome.ok) {
      setError(outcome.error);
      setRetryKey(outcome.key);
      return;
    }
    setDone(outcome.refund);
    const notice = await useTillShift.getState().printCreditNote(outcome.refund, order);
    if (notice) setError(notice);
  };

  // The refund as it stands now: once it syncs, with its credit note number.
  const shown = done ? (refunds.find((r) => r._id === done._id) ?? done) : null;
  let body;
  if (shown && order) {
    body = (
      <div className="pos-dialog-stack">
        <p role="status">
          <strong>{`Refunded ${fmtMoney(shown.amount ?? 0)}`}</strong>
          {` · ${REFUND_METHODS.find((m) => m.value === shown.method)?.label ?? ''}`}
        </p>
        <p className="pos-muted">
          {shown.credit_note_number
            ? `Credit note ${shown.credit_note_number}`
            : 'The eTIMS credit note is issued against the sale once the refund syncs.'}
        </p>
        {error ? (
          <p className="pos-error" role="alert">
            {error}
          </p>
        ) : null}
        <Button
          variant="secondary"
          onClick={() => void useTillShift.getState().printCreditNote(shown, order)}
        >
          Print credit note again
        </Button>
        <Button onClick={close}>Done</Button>
      </div>
    );
  } else {
    const state = order ? refundStateLabel(refundState(order, refunds)) : '';
    body = (
      <div className="pos-dialog-stack">
        <form
          className="pos-dialog-stack"
          onSubmit={(e) => {
            e.preventDefault();
            find();
          }}
        >
          <TextField
            label="Receipt number"
            hint="Type it, or scan the receipt's QR code"
            placeholder="TND-1001"
            autoFocus={!orderId}
            value={lookup}
            onChange={setLookup}
          />
          <div className="pos-filters">
            <Button type="submit" variant="secondary">
              Find sale
            </Button>
            <Button variant="secondary" onClick={onCamera}>
              Scan receipt QR
            </Button>
          </div>
        </form>
        {order ? (
          <>
            <p>
              <strong>{order.order_number}</strong>
              {` · ${fmtMoney(order.total ?? 0)}`}
              {state ? <span className="pos-pill">{state}</span> : null}
            </p>
            <Lines
              order={order}
              refunds={refunds}
              asked={asked}
              onAsk={(key, n) => {
                setAsked((a) => ({ ...a, [key]: n }));
                setRetryKey(undefined);
              }}
            />
            <div className="pos-filters" role="radiogroup" aria-label="Refund by">
              {REFUND_METHODS.map((m) => (
                <button
                  key={m.value}
                  type="button"
                  role="radio"
                  aria-checked={method === m.value}
                  className="pos-chip"
                  onClick={() => {
                    setMethod(m.value);
                    setRetryKey(undefined);
                  }}
                >
                  {m.label}
                </button>
              ))}
            </div>
            {method === 'mpesa' ? (
              <TextField label="M-Pesa reversal reference" value={reference} onChange={setReference} />
            ) : null}
            <TextField label="Reason (optional)" value={reason} onChange={setReason} />
            {error || (check && !check.ok && Object.values(asked).some((n) => n > 0)) || problem ? (
              <p className="pos-error" role="alert">
                {error || (check && !check.ok ? check.error : '') || problem}
              </p>
            ) : null}
            <Button loading={busy} disabled={!check?.ok || problem !== null} onClick={() => void refund()}>
              {check?.ok ? `Refund ${fmtMoney(check.amount)}` : 'Refund'}
            </Button>
          </>
        ) : error ? (
          <p className="pos-error" role="alert">
            {error}
          </p>
        ) : null}
      </div>
    );
  }
  return (
    <Sheet open={open} onOpenChange={(o) => !o && close()} side="right" title="Return items">
      {body}
    </Sheet>
  );
}
