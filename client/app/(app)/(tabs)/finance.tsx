// The Finances tab: today's sales, card settlement, recent activity and the way to the books.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { FinancePage } from '../../../components/finance';
import { Button, EmptyState, IconButton, Notice, SkeletonText, toast } from '../../../components';
import { sellerAPI } from '../../../services/api/seller';
import {
  financeError,
  financeSummarySchema,
  transactionPageSchema,
  type FinanceSummary,
  type Transaction,
} from '../../../services/finance';
import { formatKES } from '../../../services/money';
import { downloadCsv } from '../../../services/orders/csv';
import { useAuthStore } from '../../../stores/auth';
import { TransactionRow } from '../finance/components/TransactionRow';

const HIDDEN = '••••••';

export default function FinancesScreen() {
  const navigate = useNavigate();
  const seller = useAuthStore((s) => s.seller);
  const [summary, setSummary] = useState<FinanceSummary | null>(null);
  const [recent, setRecent] = useState<Transaction[] | null>(null);
  const [loading, setLoading] = useState(true);
  const [hidden, setHidden] = useState(false);
  const [exporting, setExporting] = useState(false);

  const sequence = useRef(0);
  const load = useCallback(async () => {
    const mine = ++sequence.current;
    const latest = (apply: () => void) => mine === sequence.current && apply();
    // Each figure may fail on its own; what did not arrive shows as unknown.
    const [s, t] = await Promise.allSettled([
      sellerAPI.getFinanceSummary(),
      sellerAPI.getTransactions({ limit: 5, page: 1 }),
    ]);
    latest(() => {
      if (s.status === 'fulfilled') {
        const parsed = financeSummarySchema.safeParse(s.value.data);
        if (parsed.success) setSummary(parsed.data);
      }
      if (t.status === 'fulfilled') {
        const parsed = transactionPageSchema.safeParse(t.value.data);
        if (parsed.success) setRecent(parsed.data.transactions.slice(0, 5));
      }
      setLoading(false);
    });
  }, []);
  useEffect(() => {
    void load();
  }, [load]);

  const exportAll = async () => {
    if (exporting) return;
    setExporting(true);
    try {
      const reply = await sellerAPI.exportTransactions({});
      const data: unknown = reply.data;
      downloadCsv(typeof data === 'string' ? data : JSON.stringify(data), 'transactions.csv');
    } catch (err) {
      toast(financeError(err, 'Unable to export transactions.'), { tone: 'critical' });
    } finally {
      setExporting(false);
    }
  };

  const currency = summary?.currency || 'KES';
  const today = summary ? (summary.today_mpesa_cents ?? 0) + (summary.today_card_cents ?? 0) : null;
  const pending = summary?.pending_settlement_cents ?? 0;
  const record = seller as Record<string, unknown> | null;
  const needsSplit = record?.tenant_type !== 'sandbox' && record?.split_payments !== true;
  const warning = needsSplit
    ? "Customers can't pay online until you add M-Pesa or bank details"
    : summary && summary.payout_method_configured === false
      ? 'Add M-Pesa or a bank account to receive payouts'
      : null;

  return (
    <FinancePage
      title="Finances"
      subtitle="Direct settlement & transactions"
      actions={
        <>
          <Button variant="secondary" loading={exporting} onClick={() => void exportAll()}>
            Export
          </Button>
          <Button variant="secondary" onClick={() => navigate('/finance/reports')}>
            View reports
          </Button>
          <Button
            variant="plain"
            disabled={loading}
            onClick={() => {
              setLoading(true);
              void load();
            }}
          >
            Refresh
          </Button>
        </>
      }
    >
      {warning ? (
        <Link to="/settings/payments/payout" style={{ textDecoration: 'none', color: 'inherit' }}>
          <Notice tone="warning">{warning}</Notice>
        </Link>
      ) : null}
      <div className="fi-grid">
        <section className="fi-card" aria-labelledby="fi-today">
          <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
            <h2 id="fi-today">Today&apos;s sales</h2>
            <IconButton label={hidden ? 'Show amount' : 'Hide amount'} onClick={() => setHidden((h) => !h)}>
              {hidden ? '◉' : '◎'}
            </IconButton>
          </div>
          <span className="fi-metric" aria-live="polite">
            {hidden ? HIDDEN : today === null ? (loading ? '…' : '—') : formatKES(today, { currency })}
          </span>
          <p className="fi-note">Paid straight to your M-Pesa or bank by Paystack</p>
        </section>
        {pending > 0 ? (
          <Link
            to="/finance/transactions"
            className="fi-card"
            style={{ textDecoration: 'none', color: 'inherit' }}
          >
            <h2>Awaiting card settlement</h2>
            <span className="fi-metric">{hidden ? HIDDEN : formatKES(pending, { currency })}</span>
            <p className="fi-note">Card sales clear in 1–2 business days</p>
          </Link>
        ) : null}
        <section className="fi-card" aria-labelledby="fi-books">
          <h2 id="fi-books">Your books</h2>
          <div className="fi-actions">
            <Button variant="secondary" onClick={() => navigate('/finance/expenses')}>
              Expenses
            </Button>
            <Button variant="secondary" onClick={() => navigate('/finance/accounts')}>
              Accounts & statements
            </Button>
          </div>
        </section>
      </div>
      <div className="fi-form">
        <section className="fi-card" aria-labelledby="fi-recent">
          <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
            <h2 id="fi-recent">Recent activity</h2>
            <Link to="/finance/transactions">View all</Link>
          </div>
          {recent === null ? (
            loading ? (
              <SkeletonText lines={4} />
            ) : (
              <p className="fi-muted">—</p>
            )
          ) : recent.length === 0 ? (
            <EmptyState title="No transactions yet">
              Sales, fees and payouts will appear here once you start getting paid orders
            </EmptyState>
          ) : (
            <ul className="fi-list">
              {recent.map((t) => (
                <TransactionRow key={t._id} tx={t} />
              ))}
            </ul>
          )}
        </section>
        <nav className="fi-card" aria-labelledby="fi-manage">
          <h2 id="fi-manage">Manage</h2>
          <ul className="fi-list">
            <li className="fi-tx">
              <Link to="/finance/transactions">Transactions</Link>
            </li>
            <li className="fi-tx">
              <Link to="/finance/reports">Reports</Link>
            </li>
            <li className="fi-tx">
              <Link to="/finance/shifts">Till shifts</Link>
            </li>
            <li className="fi-tx">
              <Link to="/settings/payments/payout">Payout method</Link>
            </li>
          </ul>
        </nav>
      </div>
    </FinancePage>
  );
}
