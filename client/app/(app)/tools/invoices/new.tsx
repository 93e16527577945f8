// A new invoice: the customer (picked from the book or typed), their unbilled orders, lines,
// totals, notes, then "Save draft" or "Save & send".
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Link, useNavigate, useSearchParams } from 'react-router-dom';
import { Badge, Button, Checkbox, IconButton, Notice, TextField, toast } from '../../../../components';
import { ensureInvoiceStyles } from '../../../../components/invoices';
import {
  computeTotals,
  createHeldKey,
  createInvoice,
  createPayload,
  draftProblem,
  dueDateFor,
  fmtDate,
  fmtMoney,
  invoiceWriteError,
  mailInvoice,
  newLine,
  numberText,
  PAYMENT_TERMS,
  searchCustomers,
  unbilledOrders,
  type DraftLine,
  type PaymentTerms,
  type PickedCustomer,
  type UnbilledOrder,
} from '../../../../services/invoices';
import type { PrintSeller } from '../../../../services/printer';
import { mintId } from '../../../../services/sync/ids';
import { useAuthStore } from '../../../../stores/auth';
import { CustomerPicker } from './components/CustomerPicker';
import { LinesEditor } from './components/LinesEditor';
import { UnbilledOrders } from './components/UnbilledOrders';

ensureInvoiceStyles();

type Saving = 'draft' | 'send' | null;

function TotalRow({ label, children, grand }: { label: string; children: ReactNode; grand?: boolean }) {
  return (
    <div className="iv-total-row" data-grand={grand || undefined}>
      <span>{label}</span>
      <span>{children}</span>
    </div>
  );
}

export default function NewInvoiceScreen() {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const seller = useAuthStore((s) => s.seller) as PrintSeller | null;
  const today = useMemo(() => new Date(), []);

  const [terms, setTerms] = useState<PaymentTerms>('due_on_receipt');
  const [picked, setPicked] = useState<PickedCustomer | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [phone, setPhone] = useState('');
  const [kraPin, setKraPin] = useState('');
  const [poNumber, setPoNumber] = useState('');
  const [address, setAddress] = useState('');
  const [currency, setCurrency] = useState('KES');
  const [taxExempt, setTaxExempt] = useState(false);
  const [storeCredit, setStoreCredit] = useState(0);
  const [applyCredit, setApplyCredit] = useState(false);
  const [unbilled, setUnbilled] = useState<UnbilledOrder[] | null>([]);
  const [chosen, setChosen] = useState<string[]>([]);
  const [mode, setMode] = useState<'consolidate' | 'itemize'>('consolidate');
  const [lines, setLines] = useState<DraftLine[]>(() => [newLine(mintId())]);
  const [discount, setDiscount] = useState('');
  const [vatRate, setVatRate] = useState('');
  const [notes, setNotes] = useState('');
  const [termsNotes, setTermsNotes] = useState('');
  const [saving, setSaving] = useState<Saving>(null);
  const [error, setError] = useState<string | null>(null);
  const createKey = useRef(createHeldKey());
  const sendKey = useRef(createHeldKey());
  const pendingOrder = useRef<string | null>(params.get('prefill_order'));

  const pick = (c: PickedCustomer) => {
    setPicked(c);
    setName(c.name);
    setEmail(c.email ?? '');
    setPhone(c.phone ?? '');
    setKraPin((c.kra_pin ?? '').toUpperCase());
    setAddress(c.default_address ?? '');
    setCurrency(c.currency || 'KES');
    setTaxExempt(Boolean(c.tax_exempt));
    setStoreCredit(c.store_credit_kes ?? 0);
    setChosen([]);
    setUnbilled(null);
    setPickerOpen(false);
    setError(null);
  };

  const clearCustomer = () => {
    setPicked(null);
    setCurrency('KES');
    setTaxExempt(false);
    setStoreCredit(0);
    setApplyCredit(false);
    setChosen([]);
    setUnbilled([]);
  };

  // The screen's parameters are used once, on the first opening.
  useEffect(() => {
    const buyer = params.get('prefill_buyer');
    if (!buyer) return;
    let live = true;
    searchCustomers(buyer).then(
      (found) => {
        const c = found.find((x) => x._id === buyer);
        if (live && c) pick(c);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!picked) return;
    let live = true;
    unbilledOrders(picked._id).then(
      (orders) => {
        if (!live) return;
        setUnbilled(orders);
        const wanted = pendingOrder.current;
        if (wanted && orders.some((o) => o._id === wanted)) setChosen([wanted]);
        pendingOrder.current = null;
      },
      (err: unknown) => {
        if (!live) return;
        console.warn('[invoices] Loading unbilled orders failed', err);
        setUnbilled([]);
      },
    );
    return () => {
      live = false;
    };
  }, [picked]);

  const chosenOrders = (unbilled ?? []).filter((o) => chosen.includes(o._id));
  const totals = computeTotals({
    lines,
    orders: chosenOrders,
    discount,
    vatRate,
    taxExempt,
    storeCredit,
    applyCredit,
  });
  const money = (v: number) => fmtMoney(v, currency);
  const busy = saving !== null;

  async function save(sending: boolean) {
    const problem = draftProblem({ name, email, sending, lines, orderCount: chosen.length });
    if (problem) {
      setError(problem);
      return;
    }
    setError(null);
    setSaving(sending ? 'send' : 'draft');
    const body = createPayload({
      buyerId: picked?._id ?? null,
      name,
      email,
      phone,
      kraPin,
      poNumber,
      address,
      lines,
      orderIds: chosen,
      mode,
      discount,
      vatRate,
      taxExempt,
      terms,
      notes,
      termsNotes,
      applyCredit,
      storeCredit,
      currency,
    });
    let id: string;
    try {
      id = (await createInvoice(body, createKey.current))._id;
    } catch (err) {
      setError(invoiceWriteError(err, 'Could not save the invoice. Try again.'));
      setSaving(null);
      return;
    }
    if (sending) {
      try {
        await mailInvoice('send', id, sendKey.current);
      } catch (err) {
        toast('Saved as draft', {
          description: invoiceWriteError(
            err,
            "The invoice was saved but couldn't be sent. Open it to retry.",
          ),
          tone: 'warning',
        });
      }
    }
    navigate(`/tools/invoices/${encodeURIComponent(id)}`, { replace: true });
  }

  const saveButtons = (
    <>
      <Button
        variant="secondary"
        disabled={busy}
        loading={saving === 'draft'}
        onClick={() => void save(false)}
      >
        {saving === 'draft' ? 'Saving draft…' : 'Save draft'}
      </Button>
      <Button disabled={busy} loading={saving === 'send'} onClick={() => void save(true)}>
        {saving === 'send' ? 'Saving & sending…' : 'Save & send'}
      </Button>
    </>
  );

  const setLine = (key: string, change: Partial<DraftLine>) =>
    setLines((all) => all.map((l) => (l.key === key ? { ...l, ...change } : l)));

  return (
    <div className="iv-page td-root">
      <nav className="iv-back" aria-label="Breadcrumb">
        <Link to="/tools/invoices">‹ Invoices</Link>
      </nav>
      <header className="iv-head">
        <div>
          <p className="iv-kicker">TOOLS</p>
          <h1>New invoice</h1>
        </div>
        <div className="iv-actions">{saveButtons}</div>
      </header>
      {error ? (
        <Notice
          tone="critical"
          action={
            <IconButton label="Dismiss" onClick={() => setError(null)}>
              ×
            </IconButton>
          }
        >
          {error}
        </Notice>
      ) : null}
      <article className="iv-sheet" aria-label="Invoice">
        <div className="iv-sheet-head">
          <div className="iv-store">
            <strong>{seller?.store_name || 'Your store'}</strong>
            <span className="iv-muted">{seller?.business_email || seller?.email}</span>
            {seller?.tax_id ? <span className="iv-muted">PIN: {seller.tax_id}</span> : null}
          </div>
          <div className="iv-doc-title">
            <strong>INVOICE</strong>
            <span className="iv-muted">Number assigned on save</span>
            <span className="iv-muted">Date: {fmtDate(today)}</span>
            <span className="iv-muted">Due: {fmtDate(dueDateFor(terms, today))}</span>
          </div>
        </div>
        <div className="iv-terms" role="radiogroup" aria-label="Payment terms">
          <span className="iv-section-title">Payment terms</span>
          {PAYMENT_TERMS.map((t) => (
            <button
              key={t.key}
              type="button"
              role="radio"
              className="iv-chip"
              aria-checked={terms === t.key}
              disabled={busy}
              onClick={() => setTerms(t.key)}
            >
              {t.label}
            </button>
          ))}
        </div>

        <section className="iv-section" aria-labelledby="iv-bill-to">
          <div className="iv-terms" style={{ justifyContent: 'space-between' }}>
            <h3 id="iv-bill-to" className="iv-section-title">
              BILL TO
            </h3>
            <div className="iv-terms">
              {picked ? (
                <>
                  <span className="iv-muted iv-small">From your customers</span>
                  {taxExempt ? <Badge tone="info">Tax exempt</Badge> : null}
                  <Button variant="plain" size="sm" disabled={busy} onClick={clearCustomer}>
                    Clear
                  </Button>
                </>
              ) : null}
              <Button variant="secondary" size="sm" disabled={busy} onClick={() => setPickerOpen(true)}>
                Pick from customers
              </Button>
            </div>
          </div>
          <div className="iv-fields">
            <div className="iv-wide">
              <TextField
                label="Customer or business name"
                value={name}
                onChange={setName}
                readOnly={Boolean(picked)}
                disabled={busy}
              />
            </div>
            <TextField label="Email address" type="email" value={email} onChange={setEmail} disabled={busy} />
            <TextField
              label="Phone (optional)"
              type="tel"
              value={phone}
              onChange={setPhone}
              disabled={busy}
            />
            <TextField
              label="KRA PIN (optional)"
              value={kraPin}
              onChange={(v) => setKraPin(v.toUpperCase())}
              disabled={busy}
            />
            <TextField
              label="PO / Reference # (optional)"
              value={poNumber}
              onChange={setPoNumber}
              disabled={busy}
            />
            {address ? (
              <div className="iv-wide">
                <TextField label="Billing address" value={address} onChange={setAddress} disabled={busy} />
              </div>
            ) : null}
          </div>
        </section>

        {picked ? (
          <UnbilledOrders
            orders={unbilled}
            chosen={chosen}
            mode={mode}
            disabled={busy}
            onToggle={(id, on) => setChosen((all) => (on ? [...all, id] : all.filter((x) => x !== id)))}
            onMode={setMode}
          />
        ) : null}

        <LinesEditor
          lines={lines}
          disabled={busy}
          onChange={setLine}
          onAdd={() => setLines((all) => [...all, newLine(mintId())])}
          onRemove={(key) => setLines((all) => (all.length > 1 ? all.filter((l) => l.key !== key) : all))}
        />

        <div className="iv-totals" aria-label="Totals" role="group">
          {totals.ordersTotal > 0 ? (
            <TotalRow label="Order subtotal (VAT incl.)">{money(totals.ordersTotal)}</TotalRow>
          ) : null}
          {totals.itemsSubtotal > 0 ? (
            <TotalRow label={totals.ordersTotal > 0 ? 'Additional items' : 'Subtotal'}>
              {money(totals.itemsSubtotal)}
            </TotalRow>
          ) : null}
          <div className="iv-total-row">
            <label htmlFor="iv-discount">Discount</label>
            <input
              id="iv-discount"
              inputMode="decimal"
              placeholder="0"
              value={discount}
              disabled={busy}
              onChange={(e) => setDiscount(numberText(e.target.value))}
            />
          </div>
          <div className="iv-total-row">
            <label htmlFor="iv-vat">VAT %</label>
            <input
              id="iv-vat"
              inputMode="decimal"
              placeholder="0"
              value={taxExempt ? '0' : vatRate}
              disabled={busy || taxExempt}
              onChange={(e) => setVatRate(numberText(e.target.value))}
            />
          </div>
          {totals.vatOnItems > 0 ? (
            <TotalRow label="VAT amount (additional items)">{money(totals.vatOnItems)}</TotalRow>
          ) : null}
          {totals.ordersTax > 0 ? (
            <TotalRow label="VAT already collected (on orders)">{money(totals.ordersTax)}</TotalRow>
          ) : null}
          {storeCredit > 0 ? (
            <div className="iv-total-row">
              <Checkbox
                label={`Apply store credit  (${money(storeCredit)} available)`}
                checked={applyCredit}
                disabled={busy}
                onChange={setApplyCredit}
              />
              <span>−{money(totals.creditApplied)}</span>
            </div>
          ) : null}
          <TotalRow label="Total due" grand>
            {money(totals.totalDue)}
          </TotalRow>
        </div>

        <div className="iv-fields">
          <div className="iv-section">
            <label className="iv-section-title" htmlFor="iv-notes">
              NOTES
            </label>
            <textarea
              id="iv-notes"
              className="iv-textarea"
              placeholder="Thank you for your business…"
              value={notes}
              disabled={busy}
              onChange={(e) => setNotes(e.target.value)}
            />
          </div>
          <div className="iv-section">
            <label className="iv-section-title" htmlFor="iv-terms-notes">
              TERMS &amp; CONDITIONS
            </label>
            <textarea
              id="iv-terms-notes"
              className="iv-textarea"
              placeholder="Payment instructions, late fees, delivery terms…"
              value={termsNotes}
              disabled={busy}
              onChange={(e) => setTermsNotes(e.target.value)}
            />
          </div>
        </div>
      </article>
      <div className="iv-actions" style={{ justifyContent: 'flex-end' }}>
        {saveButtons}
      </div>
      <CustomerPicker open={pickerOpen} onOpenChange={setPickerOpen} onPick={pick} />
    </div>
  );
}
