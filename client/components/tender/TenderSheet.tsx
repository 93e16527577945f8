// The tender sheet the till opens with "CHARGE" (kiosk: "PAY"): takes payment by cash, M-Pesa or
// card, records the sale, shows the result and prints the receipt. A thin view over the tender
// session in stores/tender.ts.
import { Dialog as RDialog } from 'radix-ui';
import { useEffect, useMemo, useState, useSyncExternalStore, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import { fmtMoney, type SaleDiscount } from '../../services/money';
import { useSyncStatus } from '../../services/sync';
import {
  methodAmounts,
  tenderAmounts,
  type TenderMethod,
  type TenderSeller,
} from '../../services/tender/amounts';
import { TEXT, pinBlocks, type TenderContext } from '../../services/tender/session';
import type { CompletedSale } from '../../services/tender/sale';
import type { CartLine, SaleCustomer } from '../../services/till/cart';
import { useAuthStore } from '../../stores/auth';
import { usePrintTemplatesStore } from '../../stores/printTemplates';
import { tenderSession, useTenderStore } from '../../stores/tender';
import { useTillLocation } from '../../stores/till';
import { useReturnFocus } from '../ui/returnFocus';
import { CardPanel, CardView, CashPanel, MpesaPanel, PromptView, SaleAttributes, cashKeyOf } from './parts';
import { ensureTenderStyles } from './styles';
import { SuccessView } from './SuccessView';
import { SplitPanel } from './SplitPanel';
import { useOpenShift } from '../../stores/tillShift';

ensureTenderStyles();

export interface TenderSheetProps {
  visible: boolean;
  lines: CartLine[];
  customer: SaleCustomer | null;
  discount: SaleDiscount;
  note: string;
  sellerId: string;
  kiosk: boolean;
  onClose: () => void;
  /** After "New sale" or "Done", with the sale that was recorded. */
  onComplete: (sale: CompletedSale) => void;
  /** True while a prompt waits, a checkout shows or the success screen is up. */
  onPaymentInFlight?: (inFlight: boolean) => void;
}

const METHOD_NAMES: Record<TenderMethod, string> = { cash: 'Cash', mpesa: 'M-Pesa', card: 'Card' };
const PAYOUT_PATH = '/settings/payments/payout';

function subscribeBrowserOnline(onChange: () => void): () => void {
  window.addEventListener('online', onChange);
  window.addEventListener('offline', onChange);
  return () => {
    window.removeEventListener('online', onChange);
    window.removeEventListener('offline', onChange);
  };
}

/** Online as far as the sync engine and the browser both know. */
function useOnline(): boolean {
  const status = useSyncStatus();
  const browser = useSyncExternalStore(subscribeBrowserOnline, () => navigator.onLine);
  return status.online && !status.forcedOffline && browser;
}

export function TenderSheet(props: TenderSheetProps) {
  const {
    visible,
    lines,
    customer,
    discount,
    note,
    sellerId,
    kiosk,
    onClose,
    onComplete,
    onPaymentInFlight,
  } = props;
  const navigate = useNavigate();
  const seller = useAuthStore((st) => st.seller) as TenderContext['seller'];
  const location = useTillLocation((st) => st.location);
  const online = useOnline();
  const s = useTenderStore((st) => st);
  const a = tenderSession.actions;
  const focus = useReturnFocus();
  const tillSessionId = useOpenShift()?._id ?? null;
  const [split, setSplit] = useState(false);

  const ctx = useMemo<TenderContext>(
    () => ({ lines, customer, discount, note, sellerId, seller, location, online, kiosk, tillSessionId }),
    [lines, customer, discount, note, sellerId, seller, location, online, kiosk, tillSessionId],
  );
  useEffect(() => {
    if (visible) a.open(ctx);
  }, [visible]); // eslint-disable-line react-hooks/exhaustive-deps -- only on opening
  useEffect(() => {
    a.setContext(ctx);
  }, [ctx, a]);
  useEffect(() => {
    if (!visible) return;
    const templates = usePrintTemplatesStore.getState();
    if (!templates.hasFetched && !templates.isLoading) void templates.fetch('receipt');
  }, [visible]);

  const inFlight =
    visible && (s.prompt?.phase === 'waiting' || s.card !== null || s.completed !== null || s.held !== null);
  useEffect(() => {
    onPaymentInFlight?.(inFlight);
  }, [inFlight, onPaymentInFlight]);
  useEffect(() => () => onPaymentInFlight?.(false), [onPaymentInFlight]);

  const amounts = tenderAmounts(lines, discount, seller as TenderSeller | null);
  const shown = methodAmounts(amounts, online);
  const locked = s.held !== null || s.busy;
  const started =
    s.completed !== null || s.prompt !== null || s.cashText !== '' || s.phone !== '' || s.pin !== '';

  const finish = () => {
    const sale = s.completed?.sale;
    setSplit(false);
    a.reset();
    if (sale) onComplete(sale);
  };
  // Once the sale is recorded, every way out of the sheet starts the next sale: a sold cart left on
  // the till could be charged again.
  const dismiss = () => {
    if (s.completed) {
      finish();
      return;
    }
    if (locked) return;
    setSplit(false);
    a.reset();
    onClose();
  };
  const setUpPayouts = () => {
    a.reset();
    onClose();
    void navigate(PAYOUT_PATH);
  };

  const confirmByKey = () => {
    if (showConfirm && a.canConfirm() && !pinBlocks(s)) void a.confirm();
  };
  // Digits and Backspace type the cash received from anywhere in the sheet that is not a text field;
  // Enter there confirms, unless it is pressing a button.
  const onSheetKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.defaultPrevented || e.ctrlKey || e.metaKey || e.altKey) return;
    // Only on the method screen: not over a held sale, an open prompt, a checkout or the result.
    if (s.completed || s.held || s.question || s.prompt || s.card) return;
    const t = e.target as HTMLElement;
    if (t instanceof HTMLInputElement || t instanceof HTMLTextAreaElement || t.isContentEditable) return;
    const k = s.method === 'cash' ? cashKeyOf(e.key) : null;
    if (k) {
      e.preventDefault();
      a.pressCash(k);
    } else if (e.key === 'Enter' && !(t instanceof HTMLButtonElement)) {
      e.preventDefault();
      confirmByKey();
    }
  };

  const methods: TenderMethod[] = kiosk ? ['mpesa', 'card'] : ['cash', 'mpesa', 'card'];
  const showConfirm =
    !kiosk && !split && (s.method === null || s.method === 'cash' || (s.method === 'mpesa' && !online));
  const confirmLabel =
    s.method === null
      ? 'Select payment method'
      : s.method === 'mpesa'
        ? `Record M-Pesa · ${fmtMoney(amounts.sale)}`
        : `Confirm ${s.method} · ${fmtMoney(amounts.sale)}`;

  const paidAfterCancel = s.paidAfterCancel ? (
    <div className="tn-warn tn-alert" role="alert">
      <p>{`${TEXT.paidAfterCancel} (${s.paidAfterCancel.orderNumber}).`}</p>
      <button type="button" onClick={a.dismissPaidAfterCancel}>
        Dismiss
      </button>
    </div>
  ) : null;
  const notice = s.notice ? (
    <p className="tn-note" role="status">
      {s.notice}
    </p>
  ) : null;

  let body;
  if (s.completed) {
    body = <SuccessView s={s} a={a} online={online} kiosk={kiosk} onDone={finish} />;
  } else if (s.held) {
    body = (
      <section className="tn-panel" aria-label="Confirming the sale">
        <p className="tn-warn" role="status">
          {s.error}
        </p>
        <button type="button" className="tn-big" disabled={s.busy} onClick={() => void a.retryHeld()}>
          {s.busy ? 'Confirming…' : 'Try again'}
        </button>
        <button
          type="button"
          className="tn-big"
          data-variant="secondary"
          disabled={s.busy}
          onClick={a.cancelHeld}
        >
          Cancel this attempt
        </button>
        <p className="tn-muted">
          Cancel only when you are sure the service did not record it: a new attempt is a new sale.
        </p>
      </section>
    );
  } else if (s.question) {
    const q = s.question;
    body = (
      <section className="tn-panel" aria-label="Open payment">
        <p className="tn-warn" role="alert">
          {`${q.kind === 'card' ? 'A card checkout' : 'An M-Pesa prompt'} of ${fmtMoney(q.amount)} (${q.orderNumber}) for this sale is still open and not paid yet. Record the sale by ${METHOD_NAMES[q.method]} anyway? The open payment is cancelled first.`}
        </p>
        {s.error ? (
          <p className="tn-error" role="alert">
            {s.error}
          </p>
        ) : null}
        <button type="button" className="tn-big" disabled={s.busy} onClick={() => void a.recordAnyway()}>
          {s.busy ? 'Cancelling the open payment…' : 'Record anyway'}
        </button>
        <button
          type="button"
          className="tn-big"
          data-variant="secondary"
          disabled={s.busy}
          onClick={a.keepWaiting}
        >
          Keep waiting
        </button>
      </section>
    );
  } else if (s.prompt) {
    body = <PromptView s={s} a={a} kiosk={kiosk} />;
  } else if (s.card) {
    body = <CardView s={s} a={a} kiosk={kiosk} />;
  } else {
    body = (
      <>
        {kiosk && !online ? (
          <p className="tn-warn" role="alert">
            Payments are unavailable right now — please call a staff member.
          </p>
        ) : (
          <div className="tn-methods" role="group" aria-label="Payment method">
            {methods.map((m) => (
              <button
                key={m}
                type="button"
                className="tn-method"
                aria-pressed={!split && s.method === m}
                disabled={locked}
                onClick={() => {
                  setSplit(false);
                  a.chooseMethod(m);
                }}
              >
                <span className="tn-method-name">{METHOD_NAMES[m]}</span>{' '}
                <span className="tn-method-amount">{fmtMoney(shown[m])}</span>
              </button>
            ))}
          </div>
        )}
        {!kiosk && !online ? (
          <p className="tn-note" role="note">
            Offline - the sale is saved on this device and syncs later.
          </p>
        ) : null}
        {!kiosk ? (
          <div className="tn-chips">
            <button
              type="button"
              className="tn-chip"
              aria-pressed={split}
              disabled={locked}
              onClick={() => {
                setSplit((on) => !on);
                a.chooseMethod('cash');
              }}
            >
              Split payment
            </button>
          </div>
        ) : null}
        {split ? <SplitPanel s={s} a={a} amounts={amounts} /> : null}
        {!split && s.method === 'cash' ? (
          <CashPanel s={s} a={a} amounts={amounts} onEnter={confirmByKey} />
        ) : null}
        {!split && s.method === 'mpesa' && !(kiosk && !online) ? (
          <MpesaPanel s={s} a={a} amounts={amounts} online={online} kiosk={kiosk} />
        ) : null}
        {!split && s.method === 'card' && !(kiosk && !online) ? (
          <CardPanel
            s={s}
            a={a}
            amounts={amounts}
            online={online}
            kiosk={kiosk}
            splitPayments={seller?.split_payments === true}
            onSetUpPayouts={setUpPayouts}
          />
        ) : null}
        {!(kiosk && !online) ? <SaleAttributes s={s} a={a} online={online} kiosk={kiosk} /> : null}
        <div className="tn-footer">
          {s.error && (split || s.method !== 'mpesa' || !online) ? (
            <p className="tn-error" role="alert">
              {s.error}
            </p>
          ) : null}
          {showConfirm ? (
            <button
              type="button"
              className="tn-big"
              disabled={!a.canConfirm() || pinBlocks(s)}
              onClick={() => void a.confirm()}
            >
              {s.busy ? 'Recording…' : confirmLabel}
            </button>
          ) : null}
        </div>
      </>
    );
  }

  return (
    <RDialog.Root open={visible} onOpenChange={(open) => !open && dismiss()}>
      <RDialog.Portal>
        <RDialog.Overlay className="tn-overlay" />
        <RDialog.Content
          className="tn-sheet td-root"
          aria-describedby={undefined}
          onKeyDown={onSheetKey}
          onOpenAutoFocus={(e) => {
            focus.onOpenAutoFocus();
            // The first method rather than the close button; a preselected cash method then hands
            // the focus on to its amount.
            const first = (e.currentTarget as HTMLElement | null)?.querySelector<HTMLElement>('.tn-method');
            if (first) {
              e.preventDefault();
              first.focus();
            }
          }}
          onCloseAutoFocus={focus.onCloseAutoFocus}
          onPointerDownOutside={(e) => {
            if (started || locked) e.preventDefault();
          }}
          onEscapeKeyDown={(e) => {
            if (s.completed) return;
            if (started || locked) e.preventDefault();
          }}
        >
          <div className="tn-head">
            <div>
              <RDialog.Title className="tn-title">Take payment</RDialog.Title>
              <p className="tn-due">{`Amount due ${fmtMoney(amounts.sale)}`}</p>
            </div>
            <button
              type="button"
              className="tn-close"
              aria-label="Close"
              disabled={locked && !s.completed}
              onClick={dismiss}
            >
              ×
            </button>
          </div>
          {paidAfterCancel}
          {notice}
          {body}
        </RDialog.Content>
      </RDialog.Portal>
    </RDialog.Root>
  );
}
