// The shop's invoices: status tabs, the outstanding and overdue sums, search, and one row per invoice.
import { useEffect, useRef, useState } from 'react';
import { Link, useNavigate, useSearchParams } from 'react-router-dom';
import { Button, EmptyState, ErrorState, Notice, SkeletonText, TextField } from '../../../../components';
import { ensureInvoiceStyles, InvoiceStatusBadge } from '../../../../components/invoices';
import {
  fmtDate,
  fmtMoney,
  INVOICE_TABS,
  invoiceCount,
  listInvoices,
  tabOf,
  type Invoice,
  type InvoiceSummary,
  type InvoiceTab,
} from '../../../../services/invoices';

ensureInvoiceStyles();

const SEARCH_DELAY_MS = 300;

// A search that finds nothing is not a shop without invoices.
function emptyTitle(tab: InvoiceTab, tabLabel: string, search: string): string {
  if (search)
    return tab === 'all' ? 'No invoices match your search' : `No ${tabLabel} invoices match your search`;
  return tab === 'all' ? 'No invoices yet' : `No ${tabLabel} invoices`;
}

function SummaryCards({ summary }: { summary: InvoiceSummary | null }) {
  const overdue = (summary?.overdue_count ?? 0) > 0;
  return (
    <div className="iv-cards">
      <div className="iv-card">
        <span className="iv-card-label">Total outstanding</span>
        <span className="iv-card-value">{summary ? fmtMoney(summary.outstanding_total) : '—'}</span>
        <span className="iv-card-note">
          {summary ? invoiceCount(summary.outstanding_count, 'awaiting payment') : '—'}
        </span>
      </div>
      <div className="iv-card" data-alert={overdue || undefined}>
        <span className="iv-card-label">Overdue</span>
        <span className="iv-card-value">{summary ? fmtMoney(summary.overdue_total) : '—'}</span>
        <span className="iv-card-note">
          {summary ? invoiceCount(summary.overdue_count, 'past due') : '—'}
        </span>
      </div>
    </div>
  );
}

function InvoiceRow({ invoice }: { invoice: Invoice }) {
  return (
    <Link className="iv-row" to={`/tools/invoices/${encodeURIComponent(invoice._id)}`}>
      <span className="iv-row-main">
        <span className="iv-row-title">
          {invoice.invoice_number}
          <InvoiceStatusBadge status={invoice.status} daysOverdue={invoice.days_overdue} />
        </span>
        <span className="iv-row-meta">
          {invoice.customer?.name || '—'}
          {' · '}
          {fmtDate(invoice.issue_date)}
          {invoice.due_date ? ` · Due ${fmtDate(invoice.due_date)}` : ''}
        </span>
      </span>
      <span className="iv-amount">{fmtMoney(invoice.total, invoice.currency)}</span>
    </Link>
  );
}

export default function InvoicesScreen() {
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const tab = tabOf(params.get('status'));
  const [search, setSearch] = useState('');
  const [invoices, setInvoices] = useState<Invoice[] | null>(null);
  const [summary, setSummary] = useState<InvoiceSummary | null>(null);
  const [failed, setFailed] = useState(false);
  const [attempt, setAttempt] = useState(0);
  const generation = useRef(0);

  useEffect(() => {
    const mine = ++generation.current;
    const q = search.trim();
    const load = () => {
      listInvoices(tab, q).then(
        (reply) => {
          if (mine !== generation.current) return;
          setInvoices(reply.invoices);
          if (reply.summary) setSummary(reply.summary);
          setFailed(false);
        },
        (err: unknown) => {
          if (mine !== generation.current) return;
          console.warn('[invoices] Loading the invoices failed', err);
          setFailed(true);
        },
      );
    };
    if (!q) {
      load();
      return;
    }
    const timer = setTimeout(load, SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [tab, search, attempt]);

  const chooseTab = (key: InvoiceTab) => {
    const next = new URLSearchParams(params);
    if (key === 'all') next.delete('status');
    else next.set('status', key);
    setParams(next, { replace: true });
  };
  const tabLabel = INVOICE_TABS.find((t) => t.key === tab)?.label.toLowerCase() ?? '';
  const newInvoice = () => navigate('/tools/invoices/new');

  let body;
  if (invoices === null) {
    body = failed ? (
      <ErrorState message="Couldn't load the invoices." onRetry={() => setAttempt((n) => n + 1)} />
    ) : (
      <SkeletonText lines={4} />
    );
  } else if (invoices.length === 0) {
    body = (
      <EmptyState
        title={emptyTitle(tab, tabLabel, search.trim())}
        action={
          tab === 'all' && !search.trim() ? (
            <Button onClick={newInvoice}>Create your first invoice</Button>
          ) : null
        }
      >
        Bill customers for products or services. They pay by M-Pesa or card through a secure link.
      </EmptyState>
    );
  } else {
    body = (
      <ul className="iv-list" aria-label="Invoices">
        {invoices.map((inv) => (
          <li key={inv._id}>
            <InvoiceRow invoice={inv} />
          </li>
        ))}
      </ul>
    );
  }

  return (
    <div className="iv-page td-root">
      <header className="iv-head">
        <div>
          <p className="iv-kicker">TOOLS</p>
          <h1>Invoices</h1>
        </div>
        <div className="iv-actions">
          <Button onClick={newInvoice}>New invoice</Button>
        </div>
      </header>
      <SummaryCards summary={summary} />
      <div className="iv-tabs" role="group" aria-label="Invoice status">
        {INVOICE_TABS.map((t) => (
          <button
            key={t.key}
            type="button"
            className="iv-chip"
            aria-pressed={t.key === tab}
            onClick={() => chooseTab(t.key)}
          >
            {t.label}
          </button>
        ))}
      </div>
      <TextField
        label="Search invoices"
        labelHidden
        type="search"
        placeholder="Search invoice number or customer…"
        value={search}
        onChange={setSearch}
        suffix={
          search ? (
            <button
              type="button"
              className="td-affix-btn"
              aria-label="Clear search"
              onClick={() => setSearch('')}
            >
              ×
            </button>
          ) : null
        }
      />
      {failed && invoices !== null ? (
        <Notice tone="warning">Couldn't refresh the invoices. The list shows the last answer.</Notice>
      ) : null}
      {body}
    </div>
  );
}
