// The invoice as its customer reads it, with the activity below.
import {
  eventLabel,
  fmtDate,
  fmtEventTime,
  fmtMoney,
  fmtNumber,
  type Invoice,
} from '../../services/invoices';
import type { PrintSeller } from '../../services/printer';
import { ensureInvoiceStyles } from './styles';

ensureInvoiceStyles();

function TotalRow({ label, value, grand }: { label: string; value: string; grand?: boolean }) {
  return (
    <div className="iv-total-row" data-grand={grand || undefined}>
      <span>{label}</span>
      <span>{value}</span>
    </div>
  );
}

function Texts({ title, body }: { title: string; body: string | null | undefined }) {
  if (!body) return null;
  return (
    <section className="iv-section" aria-label={title}>
      <h3 className="iv-section-title">{title}</h3>
      <p style={{ margin: 0, whiteSpace: 'pre-wrap' }}>{body}</p>
    </section>
  );
}

export function InvoiceDocument({ invoice, seller }: { invoice: Invoice; seller: PrintSeller | null }) {
  const c = invoice.customer ?? {};
  const money = (v: number | null | undefined) => fmtMoney(v, invoice.currency);
  const events = [...(invoice.events ?? [])].reverse();
  return (
    <>
      <article className="iv-sheet" aria-label={`Invoice ${invoice.invoice_number}`}>
        <div className="iv-sheet-head">
          <div className="iv-store">
            <strong>{seller?.store_name || 'Your store'}</strong>
            <span className="iv-muted">{seller?.business_email || seller?.email}</span>
            {seller?.tax_id ? <span className="iv-muted">PIN: {seller.tax_id}</span> : null}
          </div>
          <div className="iv-doc-title">
            <strong>INVOICE</strong>
            <span>{invoice.invoice_number}</span>
            <span className="iv-muted">Date: {fmtDate(invoice.issue_date)}</span>
            <span className="iv-muted">
              {invoice.due_date ? `Due: ${fmtDate(invoice.due_date)}` : 'Due on receipt'}
            </span>
          </div>
        </div>
        <section className="iv-section" aria-label="Bill to">
          <h3 className="iv-section-title">BILL TO</h3>
          <div style={{ display: 'grid', gap: 2 }}>
            <strong>{c.name || '—'}</strong>
            {c.email ? <span className="iv-muted">{c.email}</span> : null}
            {c.phone ? <span className="iv-muted">{c.phone}</span> : null}
            {c.kra_pin ? <span className="iv-muted">PIN: {c.kra_pin}</span> : null}
          </div>
        </section>
        <table className="iv-lines" aria-label="Invoice items">
          <thead>
            <tr>
              <th scope="col">ITEM</th>
              <th scope="col" className="iv-num">
                QTY
              </th>
              <th scope="col" className="iv-num">
                RATE
              </th>
              <th scope="col" className="iv-num">
                AMOUNT
              </th>
            </tr>
          </thead>
          <tbody>
            {(invoice.items ?? []).map((item, i) => (
              <tr key={i}>
                <td className="iv-desc">{item.description}</td>
                <td className="iv-num">{fmtNumber(item.quantity)}</td>
                <td className="iv-num">{fmtNumber(item.unit_price)}</td>
                <td className="iv-num">{fmtNumber(item.amount)}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <div className="iv-totals">
          <TotalRow label="Subtotal" value={money(invoice.subtotal)} />
          {(invoice.discount ?? 0) > 0 ? (
            <TotalRow label="Discount" value={`−${money(invoice.discount)}`} />
          ) : null}
          {(invoice.tax_amount ?? 0) > 0 ? (
            <TotalRow label={`VAT (${invoice.tax_rate ?? 0}%)`} value={money(invoice.tax_amount)} />
          ) : null}
          {(invoice.store_credit_applied ?? 0) > 0 ? (
            <TotalRow label="Store credit" value={`−${money(invoice.store_credit_applied)}`} />
          ) : null}
          <TotalRow label="Total due" value={money(invoice.total)} grand />
          {invoice.stored_status === 'paid' ? (
            <div className="iv-total-row">
              <span className="iv-stamp">PAID</span>
              <span>{fmtDate(invoice.paid_at)}</span>
            </div>
          ) : null}
        </div>
        <Texts title="NOTES" body={invoice.notes} />
        <Texts title="TERMS & CONDITIONS" body={invoice.terms_notes} />
        <Texts title="VOID REASON" body={invoice.void_reason} />
      </article>
      <section className="iv-card" aria-labelledby="iv-activity">
        <h2 id="iv-activity" style={{ margin: 0, fontSize: 16 }}>
          Activity
        </h2>
        {events.length === 0 ? (
          <p className="iv-muted" style={{ margin: 0 }}>
            No activity yet.
          </p>
        ) : (
          <ul className="iv-events">
            {events.map((e, i) => (
              <li key={i}>
                <span>
                  {eventLabel(e.action)}
                  {e.note ? ` — ${e.note}` : ''}
                </span>
                <span className="iv-muted">{fmtEventTime(e.timestamp)}</span>
              </li>
            ))}
          </ul>
        )}
      </section>
    </>
  );
}
