// Part M-Pesa (confirmed from the customer's SMS), the rest in cash: the cash received is the
// sheet's own cash field, so the keypad and typing work as for a cash sale.
import { useEffect, useRef, useState } from 'react';
import { fmtMoney } from '../../services/money';
import type { TenderAmounts } from '../../services/tender/amounts';
import { cashReceived, cleanCashText } from '../../services/tender/entry';
import type { TenderActions, TenderState } from '../../services/tender/session';
import { splitPayments, type SplitEntry } from '../../services/tender/split';
import { parseAmount } from '../../services/till/sessions';
import { cashKeyOf } from './parts';

export function SplitPanel({ s, a, amounts }: { s: TenderState; a: TenderActions; amounts: TenderAmounts }) {
  const [mpesaText, setMpesaText] = useState('');
  const [code, setCode] = useState('');
  const first = useRef<HTMLInputElement>(null);
  useEffect(() => first.current?.focus({ preventScroll: true }), []);
  const others: SplitEntry[] = [{ method: 'mpesa', amount: parseAmount(mpesaText) ?? 0, reference: code }];
  const check = splitPayments({ saleAmount: amounts.sale, others, cashReceived: cashReceived(s.cashText) });
  const record = () => {
    if (check.ok) void a.confirmSplit(others);
  };
  const onEnter = (e: React.KeyboardEvent) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      record();
    }
  };
  return (
    <section className="tn-panel" aria-label="Split payment">
      <label className="tn-label" htmlFor="tn-split-mpesa">
        M-PESA PART
      </label>
      <input
        ref={first}
        id="tn-split-mpesa"
        className="tn-field"
        inputMode="decimal"
        autoComplete="off"
        placeholder="0"
        value={mpesaText}
        onChange={(e) => setMpesaText(e.target.value)}
        onKeyDown={onEnter}
      />
      <label className="tn-label" htmlFor="tn-split-code">
        M-PESA CODE
      </label>
      <input
        id="tn-split-code"
        className="tn-field"
        autoComplete="off"
        placeholder="QFT12ABC34"
        value={code}
        onChange={(e) => setCode(e.target.value.toUpperCase())}
        onKeyDown={onEnter}
      />
      <label className="tn-label" htmlFor="tn-split-cash">
        {`CASH RECEIVED · DUE ${fmtMoney(check.cashDue)}`}
      </label>
      <div className="tn-cash">
        <input
          id="tn-split-cash"
          className="tn-cash-amount"
          aria-label="Cash received"
          inputMode="numeric"
          autoComplete="off"
          placeholder={fmtMoney(check.cashDue)}
          value={s.cashText === '' ? '' : fmtMoney(cashReceived(s.cashText))}
          onKeyDown={(e) => {
            if (e.ctrlKey || e.metaKey || e.altKey) return;
            const k = cashKeyOf(e.key);
            if (k) {
              e.preventDefault();
              a.pressCash(k);
            } else onEnter(e);
          }}
          onChange={(e) => a.setCash(cleanCashText(e.target.value))}
        />
        {check.ok ? (
          <span className="tn-pill" data-tone="change" role="status">
            {`Change ${fmtMoney(check.change)}`}
          </span>
        ) : null}
      </div>
      {!check.ok && (mpesaText || code || s.cashText) ? (
        <p className="tn-muted" role="status">
          {check.error}
        </p>
      ) : null}
      <button type="button" className="tn-big" disabled={!check.ok || s.busy} onClick={record}>
        {s.busy ? 'Recording…' : `Record split · ${fmtMoney(amounts.sale)}`}
      </button>
    </section>
  );
}
