// The tender sheet's panels: cash with its keypad, M-Pesa, card, the sale attributes, the prompt and
// checkout screens and the success screen. Each reads the session and calls its actions.
import { useEffect, useRef, useState } from 'react';
import { fmtMoney } from '../../services/money';
import { changeDue, type TenderAmounts } from '../../services/tender/amounts';
import {
  cashReceived,
  exactCashText,
  groupKioskPhone,
  phoneReady,
  pinValid,
  pressPhoneKey,
  quickCashAmounts,
  quickCashLabel,
  type CashKey,
  cleanCashText,
} from '../../services/tender/entry';
import { countdownText } from '../../services/tender/poll';
import { pinBlocks, type TenderActions, type TenderState } from '../../services/tender/session';
import { qrSvg } from '../../services/templates';
import { Checkbox, TextField } from '../index';
import { QR_PX } from './styles';

const HOLD_CLEAR_MS = 600;

/** A key that clears everything when held down. */
function HoldKey({ label, onPress, onHold }: { label: string; onPress: () => void; onHold: () => void }) {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const held = useRef(false);
  const end = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };
  return (
    <button
      type="button"
      className="tn-key"
      aria-label={label}
      onPointerDown={() => {
        held.current = false;
        timer.current = setTimeout(() => {
          held.current = true;
          onHold();
        }, HOLD_CLEAR_MS);
      }}
      onPointerUp={end}
      onPointerLeave={end}
      onClick={() => {
        if (!held.current) onPress();
        held.current = false;
      }}
    >
      ⌫
    </button>
  );
}

const CASH_KEYS: CashKey[] = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '00', '0'];

/** A digit key of the cash entry, or null for any other key. */
export function cashKeyOf(key: string): CashKey | null {
  return /^\d$/.test(key) ? (key as CashKey) : key === 'Backspace' ? 'back' : null;
}

export function CashPanel({
  s,
  a,
  amounts,
  onEnter,
}: {
  s: TenderState;
  a: TenderActions;
  amounts: TenderAmounts;
  /** Enter in the amount: confirm the sale. */
  onEnter?: () => void;
}) {
  const received = cashReceived(s.cashText);
  const short = received < amounts.sale;
  const chips = quickCashAmounts(amounts.sale);
  const field = useRef<HTMLInputElement>(null);
  // The amount takes the keyboard as soon as cash is the method, so a cashier just types it.
  useEffect(() => field.current?.focus({ preventScroll: true }), []);
  return (
    <section className="tn-panel" aria-label="Cash">
      <label className="tn-label" htmlFor="tn-cash-received">
        CASH RECEIVED
      </label>
      <div className="tn-cash">
        <input
          ref={field}
          id="tn-cash-received"
          className="tn-cash-amount"
          data-empty={s.cashText === ''}
          aria-label="Cash received"
          inputMode="numeric"
          autoComplete="off"
          placeholder={fmtMoney(amounts.sale)}
          value={s.cashText === '' ? '' : fmtMoney(received)}
          onKeyDown={(e) => {
            if (e.ctrlKey || e.metaKey || e.altKey) return;
            const k = cashKeyOf(e.key);
            if (k) {
              e.preventDefault();
              a.pressCash(k);
            } else if (e.key === 'Enter') {
              e.preventDefault();
              onEnter?.();
            }
          }}
          // Pasted text, and a field put back after a scanner burst, arrive here.
          onChange={(e) => a.setCash(cleanCashText(e.target.value))}
        />
        <span className="tn-pill" data-tone={short ? 'short' : 'change'} role="status">
          {short
            ? `Short ${fmtMoney(amounts.sale - received)}`
            : `Change ${fmtMoney(changeDue(received, amounts.sale))}`}
        </span>
      </div>
      <div className="tn-chips">
        <button type="button" className="tn-chip" onClick={() => a.setCash(exactCashText(amounts.sale))}>
          Exact
        </button>
        {chips.map((c) => (
          <button key={c} type="button" className="tn-chip" onClick={() => a.setCash(String(c))}>
            {quickCashLabel(c)}
          </button>
        ))}
      </div>
      <div className="tn-pad" role="group" aria-label="Keypad">
        {CASH_KEYS.map((k) => (
          <button key={k} type="button" className="tn-key" onClick={() => a.pressCash(k)}>
            {k}
          </button>
        ))}
        <HoldKey label="Backspace" onPress={() => a.pressCash('back')} onHold={() => a.pressCash('clear')} />
      </div>
    </section>
  );
}

function FeeBox({
  sale,
  feeLabel,
  fee,
  total,
}: {
  sale: number;
  feeLabel: string;
  fee: number;
  total: number;
}) {
  return (
    <dl className="tn-feebox">
      <dt>Sale</dt>
      <dd>{fmtMoney(sale)}</dd>
      <dt>{feeLabel}</dt>
      <dd>{fmtMoney(fee)}</dd>
      <dt className="tn-strong">Customer pays</dt>
      <dd className="tn-strong">{fmtMoney(total)}</dd>
    </dl>
  );
}

function PhonePad({ digits, onChange }: { digits: string; onChange: (d: string) => void }) {
  const keys = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '', '0'];
  return (
    <>
      <output className="tn-cash-amount" aria-label="YOUR M-PESA PHONE">
        {groupKioskPhone(digits) || '07XX XXX XXX'}
      </output>
      <div className="tn-pad" role="group" aria-label="Phone keypad">
        {keys.map((k) => (
          <button key={k} type="button" className="tn-key" onClick={() => onChange(pressPhoneKey(digits, k))}>
            {k === 'clear' ? 'C' : k}
          </button>
        ))}
        <HoldKey
          label="Delete"
          onPress={() => onChange(pressPhoneKey(digits, 'back'))}
          onHold={() => onChange('')}
        />
      </div>
    </>
  );
}

export function PhoneEntry({ s, a, kiosk }: { s: TenderState; a: TenderActions; kiosk: boolean }) {
  if (kiosk) return <PhonePad digits={s.phone.replace(/\D/g, '')} onChange={a.setPhone} />;
  return (
    <TextField
      label="CUSTOMER PHONE"
      placeholder="07XX XXX XXX"
      inputMode="tel"
      autoComplete="off"
      value={s.phone}
      onChange={a.setPhone}
      disabled={s.busy}
    />
  );
}

export function MpesaPanel({
  s,
  a,
  amounts,
  online,
  kiosk,
}: {
  s: TenderState;
  a: TenderActions;
  amounts: TenderAmounts;
  online: boolean;
  kiosk: boolean;
}) {
  if (!online) {
    return (
      <section className="tn-panel" aria-label="M-Pesa">
        <p className="tn-muted">
          Ask the customer to pay via M-Pesa till / Pochi, confirm the SMS, then record the payment.
        </p>
        <p className="tn-warn" role="note">
          Unverified: Tendora can&apos;t confirm this payment while offline. Only record after you see the
          M-Pesa SMS - this sale is fiscalized to KRA when it syncs.
        </p>
        <div className="tn-dim" aria-disabled="true">
          <p>
            <strong>Prompt on customer&apos;s phone (STK)</strong>
          </p>
          <p className="tn-muted">Go online to send an M-Pesa prompt</p>
        </div>
      </section>
    );
  }
  const ready = phoneReady(s.phone) && !pinBlocks(s) && !s.busy;
  return (
    <section className="tn-panel" aria-label="M-Pesa">
      <PhoneEntry s={s} a={a} kiosk={kiosk} />
      {amounts.mpesaFee > 0 ? (
        <FeeBox
          sale={amounts.sale}
          feeLabel="M-Pesa fee (1.5%)"
          fee={amounts.mpesaFee}
          total={amounts.mpesa}
        />
      ) : null}
      {s.error ? (
        <p className="tn-error" role="alert">
          {s.error}
        </p>
      ) : null}
      <button type="button" className="tn-big" disabled={!ready} onClick={() => void a.sendPrompt()}>
        {s.busy ? 'Sending…' : `Send prompt · ${fmtMoney(amounts.mpesa)}`}
      </button>
      <p className="tn-muted">
        {kiosk
          ? 'Enter your M-Pesa number, then confirm the prompt on your phone.'
          : 'The sale is recorded automatically the moment M-Pesa confirms the payment - nothing to record by hand.'}
      </p>
    </section>
  );
}

export function CardPanel({
  s,
  a,
  amounts,
  online,
  kiosk,
  splitPayments,
  onSetUpPayouts,
}: {
  s: TenderState;
  a: TenderActions;
  amounts: TenderAmounts;
  online: boolean;
  kiosk: boolean;
  splitPayments: boolean;
  onSetUpPayouts: () => void;
}) {
  if (!splitPayments) {
    return (
      <section className="tn-panel" aria-label="Card">
        {kiosk ? (
          <p className="tn-note">
            Card payments aren&apos;t available at this kiosk. Please pay with M-Pesa or call a staff member.
          </p>
        ) : (
          <>
            <p className="tn-note">
              Card payments unlock once payouts are set up. Connect your M-Pesa or bank account and every card
              sale settles straight to you - no card machine needed, the customer just scans a QR.
            </p>
            <button type="button" className="tn-big" data-variant="secondary" onClick={onSetUpPayouts}>
              Set up payouts
            </button>
          </>
        )}
      </section>
    );
  }
  if (!online) {
    return (
      <section className="tn-panel" aria-label="Card">
        <p className="tn-note">
          Card payments need a connection - the scan-to-pay checkout cannot start while the till is offline.
          Take cash or M-Pesa instead.
        </p>
      </section>
    );
  }
  return (
    <section className="tn-panel" aria-label="Card">
      <p className="tn-muted">
        {kiosk
          ? 'Pay by card from your phone. Tap the button to get a QR code for this sale, then scan it with your camera and pay.'
          : 'Charge the buyer by card via Paystack. We generate a QR for this exact sale - the customer scans it and pays on their phone.'}
      </p>
      {amounts.cardFee > 0 ? (
        <FeeBox
          sale={amounts.sale}
          feeLabel={`Card fee (${(amounts.cardRate * 100).toFixed(1)}%)`}
          fee={amounts.cardFee}
          total={amounts.card}
        />
      ) : null}
      {s.cardError ? (
        <p className="tn-error" role="alert">
          {s.cardError}
        </p>
      ) : null}
      <button
        type="button"
        className="tn-big"
        disabled={s.busy || pinBlocks(s)}
        onClick={() => void a.generateCard()}
      >
        {s.busy ? 'Generating…' : `Generate QR · ${fmtMoney(amounts.card)}`}
      </button>
    </section>
  );
}

export function SaleAttributes({
  s,
  a,
  online,
  kiosk,
}: {
  s: TenderState;
  a: TenderActions;
  online: boolean;
  kiosk: boolean;
}) {
  const pinError = s.pin !== '' && !pinValid(s.pin) ? 'P or A + 9 digits + a letter, e.g. P051234567X' : null;
  return (
    <div className="tn-attrs">
      <Checkbox
        label={kiosk ? 'Buying for a business?' : 'Business sale (B2B)'}
        description={
          kiosk
            ? "Add your company's KRA PIN so your eTIMS invoice counts for VAT and tax deductions."
            : "Add the buyer's KRA PIN so their eTIMS invoice counts for VAT and tax deductions."
        }
        checked={s.b2b}
        onChange={a.setB2b}
        disabled={s.held !== null}
      />
      {s.b2b ? (
        <>
          <TextField
            label="KRA PIN"
            placeholder="P051234567X"
            autoComplete="off"
            maxLength={11}
            value={s.pin}
            onChange={a.setPin}
            error={pinError}
            disabled={s.held !== null}
          />
          {!online ? (
            <p className="tn-warn">B2B sales need a live connection for KRA buyer-PIN validation.</p>
          ) : null}
        </>
      ) : null}
      <Checkbox
        label={kiosk ? 'Referred by someone?' : 'Promoter code'}
        description={
          kiosk
            ? 'Enter the code of the person who referred you.'
            : 'Customer mentioned a promoter/agent? Enter their code so they earn their commission.'
        }
        checked={s.promoter}
        onChange={a.setPromoter}
        disabled={s.held !== null}
      />
      {s.promoter ? (
        <TextField
          label="Promoter code"
          placeholder="WANJIKU-7K2Q"
          autoComplete="off"
          maxLength={16}
          value={s.promoterCode}
          onChange={a.setPromoterCode}
          disabled={s.held !== null}
        />
      ) : null}
    </div>
  );
}

function useNow(active: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return;
    const t = setInterval(() => setNow(Date.now()), 250);
    return () => clearInterval(t);
  }, [active]);
  return now;
}

export function PromptView({ s, a, kiosk }: { s: TenderState; a: TenderActions; kiosk: boolean }) {
  const p = s.prompt;
  const now = useNow(p?.phase === 'waiting');
  if (!p) return null;
  if (p.phase === 'waiting') {
    return (
      <section className="tn-panel tn-center" aria-label="M-Pesa prompt">
        <p className="tn-title">{`Prompt sent to ${p.phone}`}</p>
        <p className="tn-muted">
          {kiosk
            ? 'Enter your M-Pesa PIN on your phone to complete the payment.'
            : 'Ask the customer to enter their M-Pesa PIN.'}
        </p>
        <p className="tn-method-amount">{`${fmtMoney(p.amount)} · ${p.orderNumber}`}</p>
        <p className="tn-muted" role="timer">
          {countdownText(p.deadline - now)}
        </p>
        <button type="button" className="tn-big" data-variant="secondary" onClick={a.cancelPrompt}>
          Cancel
        </button>
      </section>
    );
  }
  return (
    <section className="tn-panel" aria-label="M-Pesa prompt">
      <p className="tn-title">Not confirmed</p>
      <p className="tn-error" role="alert">
        {p.failure}
      </p>
      <PhoneEntry s={s} a={a} kiosk={kiosk} />
      {s.error ? <p className="tn-error">{s.error}</p> : null}
      <button
        type="button"
        className="tn-big"
        disabled={s.busy || !phoneReady(s.phone) || pinBlocks(s)}
        onClick={() => void a.sendPrompt()}
      >
        {s.busy ? 'Sending…' : 'Send again'}
      </button>
      <button type="button" className="tn-big" data-variant="secondary" onClick={a.backToMethods}>
        Back to payment methods
      </button>
    </section>
  );
}

export function CardView({ s, a, kiosk }: { s: TenderState; a: TenderActions; kiosk: boolean }) {
  const c = s.card;
  const [shared, setShared] = useState('');
  useEffect(() => {
    if (!shared) return;
    const t = setTimeout(() => setShared(''), 2_000);
    return () => clearTimeout(t);
  }, [shared]);
  if (!c) return null;
  const svg = qrSvg(c.authorizationUrl, QR_PX, 'Card payment QR code');
  const share = async () => {
    try {
      if (navigator.share) {
        await navigator.share({ text: c.authorizationUrl });
        return;
      }
      await navigator.clipboard.writeText(c.authorizationUrl);
      setShared('Payment link copied');
    } catch {
      // The cashier closed the share sheet, or copying is not allowed here.
    }
  };
  return (
    <section className="tn-panel tn-center" aria-label="Card checkout">
      <p className="tn-title">Scan to pay by card</p>
      <p className="tn-muted">
        {kiosk
          ? `Scan this code with your phone camera and pay ${fmtMoney(c.amount)}. Powered by Paystack.`
          : `Ask the customer to scan this code and pay ${fmtMoney(c.amount)} on their phone. Powered by Paystack.`}
      </p>
      {svg ? (
        // Drawn locally from the checkout address; the SVG holds only modules and an escaped title.
        <div className="tn-qr" dangerouslySetInnerHTML={{ __html: svg }} />
      ) : (
        <p className="tn-url">{c.authorizationUrl}</p>
      )}
      <p className="tn-muted">{c.orderNumber}</p>
      {!kiosk ? (
        <button type="button" className="tn-big" data-variant="secondary" onClick={() => void share()}>
          {shared || 'Share payment link'}
        </button>
      ) : null}
      {shared ? (
        <p className="tn-muted" role="status">
          {shared}
        </p>
      ) : null}
      <button type="button" className="tn-big" data-variant="secondary" onClick={a.cancelCard}>
        Cancel and pick another method
      </button>
    </section>
  );
}
