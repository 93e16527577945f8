// The cart: lines, customer, discount and note (or the voucher block in kiosk mode), totals, the
// per-method preview and the charge button.
import { useEffect, useRef, useState } from 'react';
import { failureText } from '../../../../services/api/http';
import { posAPI } from '../../../../services/api/pos';
import {
  NO_DISCOUNT,
  fmtMoney,
  shillingsToCents,
  type FeeSeller,
  type SaleDiscount,
} from '../../../../services/money';
import { useSyncStatus } from '../../../../services/sync';
import { TillIcon } from './icons';
import { cartTotals, methodPreview, type CartLine, type SaleCustomer } from '../../../../services/till/cart';
import {
  cleanDiscountText,
  discountFieldText,
  discountFromInput,
  discountRowLabel,
} from '../../../../services/till/discount';

export const VOUCHER_RECHECK_MS = 350;

export interface CartPanelProps {
  lines: CartLine[];
  customer: SaleCustomer | null;
  discount: SaleDiscount;
  note: string;
  kiosk: boolean;
  seller: FeeSeller | null;
  /** Fills the cart sheet of narrow windows instead of sliding in at the side. */
  full?: boolean;
  /** The close button of the full-screen cart sheet. */
  onClose?: () => void;
  onDiscount: (d: SaleDiscount) => void;
  onNote: (note: string) => void;
  onEditLine: (line: CartLine) => void;
  onPickCustomer: () => void;
  onClearCustomer: () => void;
  onCharge: () => void;
  onClear: () => void;
}

/** The shown total glides to its new value over 380 ms with a cubic ease-out. */
function useAnimatedNumber(target: number): number {
  const [shown, setShown] = useState(target);
  const from = useRef(target);
  useEffect(() => {
    const start = performance.now();
    const begin = from.current;
    if (begin === target || typeof requestAnimationFrame === 'undefined') {
      from.current = target;
      setShown(target);
      return;
    }
    let frame = 0;
    const step = (now: number) => {
      const t = Math.min(1, (now - start) / 380);
      const value = begin + (target - begin) * (1 - (1 - t) ** 3);
      from.current = value;
      setShown(t >= 1 ? target : value);
      if (t < 1) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [target]);
  return shown;
}

/** Lines that left the cart stay 180 ms longer, sliding out. */
function useLeavingLines(lines: CartLine[]): { line: CartLine; leaving: boolean }[] {
  const [leaving, setLeaving] = useState<{ line: CartLine; index: number }[]>([]);
  const prev = useRef(lines);
  useEffect(() => {
    const keys = new Set(lines.map((l) => l.key));
    const gone = prev.current.flatMap((line, index) =>
      keys.has(line.key) || lines.length === 0 ? [] : [{ line, index }],
    );
    prev.current = lines;
    if (gone.length === 0) return;
    setLeaving((l) => [...l, ...gone]);
    const t = setTimeout(() => setLeaving((l) => l.filter((x) => !gone.includes(x))), 180);
    return () => clearTimeout(t);
  }, [lines]);
  const out = lines.map((line) => ({ line, leaving: false }));
  for (const { line, index } of leaving) {
    if (!out.some((o) => o.line.key === line.key))
      out.splice(Math.min(index, out.length), 0, { line, leaving: true });
  }
  return out;
}

function DiscountField({
  discount,
  onDiscount,
}: {
  discount: SaleDiscount;
  onDiscount: (d: SaleDiscount) => void;
}) {
  const mode = discount.mode === 'percent' ? 'percent' : 'amount';
  const [text, setText] = useState(discount.value > 0 ? String(discount.value) : '');
  const [seen, setSeen] = useState(discount);
  if (seen !== discount) {
    setSeen(discount);
    setText((t) => discountFieldText(t, discount));
  }
  const switchMode = (next: 'amount' | 'percent') => {
    if (next === mode) return;
    setText('');
    onDiscount({ mode: next, value: 0 });
  };
  return (
    <div className="pos-dialog-stack" style={{ gap: 4 }}>
      <div className="pos-row">
        <label className="pos-field-label" htmlFor="pos-discount">
          {mode === 'percent' ? 'DISCOUNT (%)' : 'DISCOUNT (Ksh)'}
        </label>
        <span className="pos-toggle" role="group" aria-label="Discount kind">
          <button type="button" aria-pressed={mode === 'amount'} onClick={() => switchMode('amount')}>
            Ksh
          </button>
          <button type="button" aria-pressed={mode === 'percent'} onClick={() => switchMode('percent')}>
            %
          </button>
        </span>
      </div>
      <input
        id="pos-discount"
        className="pos-input"
        inputMode="decimal"
        placeholder="0"
        // Room for what a person types (100, 99.5, 25000.50), not for a scanner's thirteen digits.
        maxLength={mode === 'percent' ? 5 : 9}
        value={text}
        onChange={(e) => {
          const cleaned = cleanDiscountText(e.target.value);
          setText(cleaned);
          onDiscount(discountFromInput(mode, cleaned));
        }}
      />
    </div>
  );
}

const voucherError = (err: unknown, fallback: string): string => failureText(err, fallback);

function VoucherBlock({
  discount,
  subtotal,
  onDiscount,
}: {
  discount: SaleDiscount;
  subtotal: number;
  onDiscount: (d: SaleDiscount) => void;
}) {
  const [open, setOpen] = useState(false);
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const applied = discount.mode === 'voucher' ? discount : null;
  const latest = useRef({ discount, onDiscount });
  useEffect(() => {
    latest.current = { discount, onDiscount };
  });

  const check = async (raw: string, sub: number): Promise<SaleDiscount> => {
    const c = raw.trim().toUpperCase();
    const cents = shillingsToCents(sub);
    const reply = await posAPI.validateVoucher({ code: c, subtotal: cents, subtotal_cents: cents });
    const granted = (reply.data as { discount?: unknown } | null)?.discount;
    return { mode: 'voucher', value: 0, code: c, amount: typeof granted === 'number' ? granted / 100 : 0 };
  };

  // A changed cart is checked again once it has been still for 350 ms.
  const appliedCode = applied?.code;
  useEffect(() => {
    if (!appliedCode) return;
    const timer = setTimeout(() => {
      check(appliedCode, subtotal).then(
        (d) => {
          if (latest.current.discount.mode === 'voucher') latest.current.onDiscount(d);
        },
        () => {
          setError('Code no longer applies to this cart');
          latest.current.onDiscount({ ...NO_DISCOUNT });
        },
      );
    }, VOUCHER_RECHECK_MS);
    return () => clearTimeout(timer);
    // Only a change of subtotal (or code) triggers the check.
  }, [subtotal, appliedCode]);

  if (applied) {
    const amount = Math.min(applied.amount ?? 0, subtotal);
    return (
      <div className="pos-row">
        <span>{`Code ${applied.code ?? ''}${amount > 0 ? ` · − ${fmtMoney(amount)}` : ''}`}</span>
        <button
          type="button"
          className="pos-link"
          aria-label="Remove code"
          onClick={() => onDiscount({ ...NO_DISCOUNT })}
        >
          ×
        </button>
      </div>
    );
  }
  if (!open) {
    return (
      <div className="pos-dialog-stack" style={{ gap: 4 }}>
        <button
          type="button"
          className="pos-link"
          style={{ alignSelf: 'flex-start' }}
          onClick={() => setOpen(true)}
        >
          Have a promo code?
        </button>
        {error ? <p className="pos-error">{error}</p> : null}
      </div>
    );
  }
  const apply = async () => {
    setBusy(true);
    setError(null);
    try {
      onDiscount(await check(code, subtotal));
    } catch (err) {
      setError(voucherError(err, 'Invalid code'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="pos-dialog-stack" style={{ gap: 4 }}>
      <div style={{ display: 'flex', gap: 8 }}>
        <input
          className="pos-input"
          placeholder="Enter code"
          aria-label="Promo code"
          value={code}
          onChange={(e) => setCode(e.target.value.toUpperCase())}
        />
        <button
          type="button"
          className="pos-chip"
          disabled={busy || !code.trim()}
          onClick={() => void apply()}
        >
          Apply
        </button>
      </div>
      {error ? <p className="pos-error">{error}</p> : null}
    </div>
  );
}

export function CartPanel(props: CartPanelProps) {
  const { lines, customer, discount, note, kiosk, seller } = props;
  const status = useSyncStatus();
  const totals = cartTotals({ lines, discount });
  const preview = methodPreview(seller, totals.total);
  const shownTotal = useAnimatedNumber(totals.total);
  const rows = useLeavingLines(lines);
  const online = status.online && !status.forcedOffline;
  const title = kiosk ? 'My Order' : 'Cart';

  return (
    <section className="pos-cart" data-full={props.full ?? false} aria-label={title}>
      <header className="pos-cart-head">
        <h2 className="pos-cart-title">{totals.itemCount > 0 ? `${title} · ${totals.itemCount}` : title}</h2>
        <span style={{ display: 'flex', gap: 8 }}>
          {lines.length ? (
            <button type="button" className="pos-link" onClick={props.onClear}>
              Clear
            </button>
          ) : null}
          {props.onClose ? (
            <button type="button" className="pos-link pos-close" aria-label="Close" onClick={props.onClose}>
              ×
            </button>
          ) : null}
        </span>
      </header>
      {lines.length === 0 ? (
        <p className="pos-empty-cart">Tap a product to add it to the cart</p>
      ) : (
        <ul className="pos-lines" aria-label="Cart lines">
          {rows.map(({ line, leaving }) => (
            <li key={line.key}>
              <button
                type="button"
                className="pos-line"
                data-leaving={leaving}
                onClick={() => !leaving && props.onEditLine(line)}
              >
                {line.image ? (
                  <img className="pos-line-img" src={line.image} alt="" />
                ) : (
                  <span className="pos-line-img" aria-hidden="true">
                    <TillIcon name="box" size={18} />
                  </span>
                )}
                <span className="pos-line-main">
                  <span className="pos-line-title">{line.title}</span>
                  <span className="pos-line-meta">
                    {`${line.variant_name ? `${line.variant_name} · ` : ''}${fmtMoney(line.price)} × ${line.quantity}`}
                  </span>
                </span>
                <span className="pos-line-total">{fmtMoney(line.price * line.quantity)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="pos-cart-foot">
        {kiosk ? (
          online ? (
            <VoucherBlock discount={discount} subtotal={totals.subtotal} onDiscount={props.onDiscount} />
          ) : null
        ) : (
          <>
            <div className="pos-customer">
              <button
                type="button"
                className="pos-link"
                style={{ flex: 1, textAlign: 'left', color: 'inherit' }}
                onClick={props.onPickCustomer}
              >
                {customer ? customer.name : 'Walk-in customer'}
              </button>
              {customer ? (
                <button
                  type="button"
                  className="pos-link"
                  aria-label="Remove customer"
                  onClick={props.onClearCustomer}
                >
                  ×
                </button>
              ) : null}
            </div>
            <DiscountField discount={discount} onDiscount={props.onDiscount} />
            <label className="pos-field-label" htmlFor="pos-note">
              NOTE
            </label>
            <input
              id="pos-note"
              className="pos-input"
              placeholder="Optional"
              value={note}
              onChange={(e) => props.onNote(e.target.value)}
            />
          </>
        )}
        {totals.discount > 0 ? (
          <>
            <div className="pos-row">
              <span>Subtotal</span>
              <span>{fmtMoney(totals.subtotal)}</span>
            </div>
            <div className="pos-row">
              <span>{discountRowLabel(discount)}</span>
              <span>{`− ${fmtMoney(totals.discount)}`}</span>
            </div>
          </>
        ) : null}
        <div className="pos-row" data-strong="true">
          <span>Total</span>
          <span aria-label="Cart total" data-total={totals.total}>
            {fmtMoney(shownTotal)}
          </span>
        </div>
        {!kiosk && preview.show ? (
          <div className="pos-dialog-stack" style={{ gap: 2 }} aria-label="Price by payment method">
            <div className="pos-row pos-muted">
              <span>Cash</span>
              <span>{fmtMoney(preview.cash)}</span>
            </div>
            <div className="pos-row pos-muted">
              <span>M-Pesa · incl. 1.5% fee</span>
              <span>{fmtMoney(preview.mpesa)}</span>
            </div>
            <div className="pos-row pos-muted">
              <span>{`Card · incl. ${(preview.cardRate * 100).toFixed(1)}% fee`}</span>
              <span>{fmtMoney(preview.card)}</span>
            </div>
          </div>
        ) : null}
        <span className="pos-muted">VAT included where applicable</span>
        <button type="button" className="pos-charge" disabled={lines.length === 0} onClick={props.onCharge}>
          {`${kiosk ? 'PAY' : 'CHARGE'}${totals.total > 0 ? `  ${fmtMoney(totals.total)}` : ''}`}
        </button>
      </div>
    </section>
  );
}
