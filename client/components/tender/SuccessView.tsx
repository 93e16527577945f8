// The success screen: the amount paid, the order number (live from the local orders table, so an
// "OFF-" number turns into the service's), change, the M-Pesa receipt, printing and the receipt link.
import { useCallback, useEffect, useRef, useState } from 'react';
import { fmtMoney } from '../../services/money';
import { useSyncedTable } from '../../services/sync';
import type { TenderActions, TenderState } from '../../services/tender/session';

export const KIOSK_AUTO_CLOSE_MS = 8_000;
export const LINK_COPIED_MS = 2_000;

export function successNote(mpesaReceipt: string, online: boolean): string {
  if (mpesaReceipt) return 'Paid via M-Pesa - KRA eTIMS receipt is generated automatically.';
  if (!online)
    return "Saved on this device - it will sync and get its KRA eTIMS receipt when you're back online.";
  return 'Syncing now - KRA eTIMS receipt is generated automatically.';
}

export function SuccessView({
  s,
  a,
  online,
  kiosk,
  onDone,
}: {
  s: TenderState;
  a: TenderActions;
  online: boolean;
  kiosk: boolean;
  onDone: () => void;
}) {
  const c = s.completed;
  const orderId = c?.sale.orderId ?? '';
  const select = useCallback(
    (rows: { _id: string; order_number?: string | number | null }[]) =>
      rows.find((r) => r._id === orderId)?.order_number ?? null,
    [orderId],
  );
  const liveNumber = useSyncedTable('orders', select);
  const [copied, setCopied] = useState(false);
  const next = useRef<HTMLButtonElement>(null);
  // The focus rests on "New sale", so Enter starts the next one.
  const shown = c !== null;
  useEffect(() => {
    if (shown) next.current?.focus({ preventScroll: true });
  }, [shown]);

  useEffect(() => {
    if (!copied) return;
    const t = setTimeout(() => setCopied(false), LINK_COPIED_MS);
    return () => clearTimeout(t);
  }, [copied]);

  // The kiosk starts over by itself; a print in progress restarts the wait.
  useEffect(() => {
    if (!kiosk || !c) return;
    const t = setTimeout(onDone, KIOSK_AUTO_CLOSE_MS);
    return () => clearTimeout(t);
  }, [kiosk, c, s.print, onDone]);

  if (!c) return null;
  const number = liveNumber !== null && String(liveNumber) !== '' ? String(liveNumber) : c.sale.orderNumber;
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(c.sale.receiptUrl);
      setCopied(true);
    } catch {
      window.open(c.sale.receiptUrl, '_blank', 'noopener');
    }
  };

  return (
    <section className="tn-panel" aria-label="Sale complete">
      <div className="tn-center">
        <span className="tn-check" aria-hidden="true">
          ✓
        </span>
        <p className="tn-total" aria-label="Amount paid">
          {fmtMoney(c.sale.total)}
        </p>
        <p className="tn-muted">{`Sale ${number}`}</p>
        {c.method === 'cash' && c.change > 0 ? (
          <div className="tn-change" role="status" aria-label="Change">
            CHANGE
            <strong>{fmtMoney(c.change)}</strong>
          </div>
        ) : null}
        {c.mpesaReceipt ? <p className="tn-method-name">{`M-Pesa ${c.mpesaReceipt}`}</p> : null}
        <p className="tn-note">{successNote(c.mpesaReceipt, online)}</p>
      </div>
      {s.printNotice ? (
        <p className="tn-warn" role="status">
          {s.printNotice}
        </p>
      ) : null}
      <div className="tn-row">
        <button
          type="button"
          className="tn-big"
          data-variant="secondary"
          disabled={s.print === 'printing'}
          onClick={() => void a.print()}
        >
          {s.print === 'printing' ? 'Printing…' : s.print === 'done' ? 'Printed' : 'Print receipt'}
        </button>
        {c.sale.receiptUrl && !kiosk ? (
          <button type="button" className="tn-big" data-variant="secondary" onClick={() => void copy()}>
            {copied ? 'Link copied' : 'Copy receipt link'}
          </button>
        ) : null}
      </div>
      {kiosk ? <p className="tn-muted">Next customer in a few seconds…</p> : null}
      <button type="button" className="tn-big" ref={next} onClick={onDone}>
        {kiosk ? 'Done' : 'New sale'}
      </button>
    </section>
  );
}
