// The till's shift: open it with a counted float, pay cash in and out with a reason, print the X
// report at any time, and close it by counting the drawer, which prints the Z report.
import { useState } from 'react';
import { Button, Sheet, TextField } from '../../../../components';
import { fmtMoney, round2 } from '../../../../services/money';
import { paymentLabel } from '../../../../services/printer';
import type { CashMovementKind, TillSession } from '../../../../services/records';
import { useSyncedTable } from '../../../../services/sync';
import {
  KES_DENOMINATIONS,
  KES_NOTES,
  SESSION_TEXT,
  denominationTotal,
  differenceText,
  movementProblem,
  parseAmount,
  shiftFigures,
} from '../../../../services/till/sessions';
import { useOpenShift, useTillShift } from '../../../../stores/tillShift';

function Figures({ session }: { session: TillSession }) {
  const orders = useSyncedTable('orders');
  const refunds = useSyncedTable('refunds');
  const f = shiftFigures(session, orders, refunds);
  return (
    <dl className="pos-shift-figures" aria-label="Shift figures">
      <dt>Opened</dt>
      <dd>{`${new Date(session.opened_at ?? '').toLocaleTimeString('en-KE', { hour: '2-digit', minute: '2-digit' })} · ${session.opened_by ?? ''}`}</dd>
      <dt>Sales</dt>
      <dd>{String(f.salesCount)}</dd>
      {f.salesByMethod.map((m) => (
        <div key={m.method} style={{ display: 'contents' }}>
          <dt>{paymentLabel(m.method)}</dt>
          <dd>{fmtMoney(m.amount)}</dd>
        </div>
      ))}
      {f.refundsByMethod.map((m) => (
        <div key={`r-${m.method}`} style={{ display: 'contents' }}>
          <dt>{`Refunds · ${paymentLabel(m.method)}`}</dt>
          <dd>{`-${fmtMoney(m.amount)}`}</dd>
        </div>
      ))}
      <dt>Opening float</dt>
      <dd>{fmtMoney(f.openingFloat)}</dd>
      <dt>Paid in</dt>
      <dd>{fmtMoney(f.paidIn)}</dd>
      <dt>Paid out</dt>
      <dd>{`-${fmtMoney(f.paidOut)}`}</dd>
      <dt>
        <strong>Expected cash</strong>
      </dt>
      <dd>
        <strong>{fmtMoney(f.expectedCash)}</strong>
      </dd>
    </dl>
  );
}

function OpenForm({ onDone }: { onDone: () => void }) {
  const [text, setText] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const submit = async () => {
    const amount = parseAmount(text || '0');
    if (amount === null) {
      setError(SESSION_TEXT.float);
      return;
    }
    setBusy(true);
    try {
      await useTillShift.getState().open(amount);
      onDone();
    } catch (err) {
      setError(err instanceof Error ? err.message : 'Could not open the shift');
    } finally {
      setBusy(false);
    }
  };
  return (
    <form
      className="pos-dialog-stack"
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
    >
      <p className="pos-muted">Count the cash in the drawer before the first sale.</p>
      <TextField
        label="Opening float"
        inputMode="decimal"
        autoFocus
        placeholder="0"
        value={text}
        onChange={setText}
        error={error || undefined}
      />
      <Button type="submit" loading={busy}>
        Open shift
      </Button>
    </form>
  );
}

function MoveForm({ kind, onDone }: { kind: CashMovementKind; onDone: () => void }) {
  const [amount, setAmount] = useState('');
  const [reason, setReason] = useState('');
  const [error, setError] = useState('');
  const label = kind === 'in' ? 'Pay in' : 'Pay out';
  const submit = async () => {
    const problem = movementProblem(amount, reason);
    if (problem) {
      setError(problem);
      return;
    }
    try {
      await useTillShift.getState().moveCash(kind, parseAmount(amount) ?? 0, reason);
      onDone();
    } catch (err) {
      setError(err instanceof Error ? err.message : 'Could not record the cash');
    }
  };
  return (
    <form
      className="pos-dialog-stack"
      aria-label={label}
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
    >
      <TextField
        label={`${label} amount`}
        inputMode="decimal"
        autoFocus
        value={amount}
        onChange={setAmount}
      />
      <TextField
        label="Reason"
        placeholder={kind === 'in' ? 'Change from the bank' : 'Bread delivery'}
        value={reason}
        onChange={setReason}
      />
      {error ? (
        <p className="pos-error" role="alert">
          {error}
        </p>
      ) : null}
      <Button type="submit">{`Record ${label.toLowerCase()}`}</Button>
    </form>
  );
}

function CloseForm({ session, onClosed }: { session: TillSession; onClosed: (s: TillSession) => void }) {
  const orders = useSyncedTable('orders');
  const refunds = useSyncedTable('refunds');
  const expected = shiftFigures(session, orders, refunds).expectedCash;
  const [byNotes, setByNotes] = useState(true);
  const [counts, setCounts] = useState<Record<string, string>>({});
  const [totalText, setTotalText] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const numbers: Record<string, number> = {};
  for (const [k, v] of Object.entries(counts)) if (/^\d+$/.test(v)) numbers[k] = Number(v);
  // Nothing counted yet is not a count of 0.
  const counted = byNotes
    ? Object.keys(numbers).length > 0
      ? denominationTotal(numbers)
      : null
    : parseAmount(totalText);
  const submit = async () => {
    if (counted === null) {
      setError('Enter the cash counted');
      return;
    }
    setBusy(true);
    try {
      const closed = await useTillShift
        .getState()
        .close({ total: counted, ...(byNotes ? { denominations: numbers } : {}) });
      const notice = await useTillShift.getState().printReport('Z', closed);
      if (notice) setError(notice);
      onClosed(closed);
    } catch (err) {
      setError(err instanceof Error ? err.message : 'Could not close the shift');
    } finally {
      setBusy(false);
    }
  };
  return (
    <form
      className="pos-dialog-stack"
      aria-label="Close shift"
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
    >
      <div className="pos-filters" role="group" aria-label="Count by">
        <button type="button" className="pos-chip" aria-pressed={byNotes} onClick={() => setByNotes(true)}>
          Notes and coins
        </button>
        <button type="button" className="pos-chip" aria-pressed={!byNotes} onClick={() => setByNotes(false)}>
          Total
        </button>
      </div>
      {byNotes ? (
        <div className="pos-count-grid">
          {KES_DENOMINATIONS.map((d) => (
            <TextField
              key={d}
              label={`Ksh ${d.toLocaleString('en-KE')} ${KES_NOTES.includes(d) ? 'notes' : 'coins'}`}
              inputMode="numeric"
              placeholder="0"
              value={counts[String(d)] ?? ''}
              onChange={(v) => setCounts((c) => ({ ...c, [String(d)]: v.replace(/\D/g, '') }))}
            />
          ))}
        </div>
      ) : (
        <TextField
          label="Cash counted"
          inputMode="decimal"
          autoFocus
          value={totalText}
          onChange={setTotalText}
        />
      )}
      <dl className="pos-shift-figures" aria-label="Count">
        <dt>Expected cash</dt>
        <dd>{fmtMoney(expected)}</dd>
        <dt>Counted cash</dt>
        <dd>{counted === null ? '—' : fmtMoney(counted)}</dd>
        <dt>Difference</dt>
        <dd>{counted === null ? '—' : differenceText(round2(counted - expected))}</dd>
      </dl>
      {error ? (
        <p className="pos-error" role="alert">
          {error}
        </p>
      ) : null}
      <Button type="submit" loading={busy} disabled={counted === null}>
        Close shift and print Z report
      </Button>
    </form>
  );
}

type Step = 'view' | 'in' | 'out' | 'close';

export function ShiftDialog({
  open,
  reason,
  onClose,
}: {
  open: boolean;
  /** Opened because a sale needs an open shift first. */
  reason: 'required' | null;
  onClose: () => void;
}) {
  const shift = useOpenShift();
  const [step, setStep] = useState<Step>('view');
  const [closed, setClosed] = useState<TillSession | null>(null);
  const [notice, setNotice] = useState('');
  const close = () => {
    setStep('view');
    setClosed(null);
    setNotice('');
    onClose();
  };
  let body;
  if (closed) {
    body = (
      <div className="pos-dialog-stack">
        <p role="status">{`Shift closed · ${differenceText(closed.difference ?? 0)}`}</p>
        <dl className="pos-shift-figures">
          <dt>Expected cash</dt>
          <dd>{fmtMoney(closed.expected_cash ?? 0)}</dd>
          <dt>Counted cash</dt>
          <dd>{fmtMoney(closed.counted_cash ?? 0)}</dd>
        </dl>
        <Button variant="secondary" onClick={() => void useTillShift.getState().printReport('Z', closed)}>
          Print Z report again
        </Button>
        <Button onClick={close}>Done</Button>
      </div>
    );
  } else if (!shift) {
    body = (
      <>
        {reason === 'required' ? (
          <p className="pos-error" role="alert">
            {SESSION_TEXT.required}
          </p>
        ) : null}
        <OpenForm onDone={() => (reason === 'required' ? close() : setStep('view'))} />
      </>
    );
  } else if (step === 'in' || step === 'out') {
    body = <MoveForm kind={step} onDone={() => setStep('view')} />;
  } else if (step === 'close') {
    body = <CloseForm session={shift} onClosed={setClosed} />;
  } else {
    body = (
      <div className="pos-dialog-stack">
        <Figures session={shift} />
        {notice ? (
          <p className="pos-error" role="alert">
            {notice}
          </p>
        ) : null}
        <div className="pos-filters">
          <Button variant="secondary" onClick={() => setStep('in')}>
            Pay in
          </Button>
          <Button variant="secondary" onClick={() => setStep('out')}>
            Pay out
          </Button>
          <Button
            variant="secondary"
            onClick={() => void useTillShift.getState().printReport('X', shift).then(setNotice)}
          >
            Print X report
          </Button>
        </div>
        <Button onClick={() => setStep('close')}>Close shift</Button>
      </div>
    );
  }
  return (
    <Sheet
      open={open}
      onOpenChange={(o) => !o && close()}
      side="right"
      title={shift || closed ? 'Till shift' : 'Open shift'}
    >
      {body}
    </Sheet>
  );
}
