// The expense register: filters, figures for the view, the page of records and paging.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import {
  AccountingGate,
  BooksStartDateControl,
  ExpenseStatusBadge,
  FinanceNotice,
  FinancePage,
  useAccountingSetup,
  type AccountingSetupState,
} from '../../../../components/finance';
import { Button, EmptyState, SkeletonText } from '../../../../components';
import {
  accountingAPI,
  type AccountingSetup,
  type Expense,
  type MoneyAccount,
} from '../../../../services/api/accounting';
import { businessDate, financeError, moneyAccountLabel } from '../../../../services/finance';
import { formatKES } from '../../../../services/money';

const PAGE_SIZE = 20;

type Filter = 'all' | 'posted' | 'pending_approval' | 'rejected';
const FILTERS: { value: Filter; label: string; probed?: boolean }[] = [
  { value: 'all', label: 'All' },
  { value: 'posted', label: 'Recorded' },
  { value: 'pending_approval', label: 'Legacy awaiting review', probed: true },
  { value: 'rejected', label: 'Previously rejected', probed: true },
];

interface RegisterData {
  rows: Expense[];
  page: number;
  pages: number;
  total: number;
  accounts: MoneyAccount[];
  found: { pending_approval: boolean; rejected: boolean };
}

function dateOf(e: Expense): string {
  try {
    return businessDate(e.date);
  } catch {
    return e.date;
  }
}

function Register({ setup, state }: { setup: AccountingSetup; state: AccountingSetupState }) {
  const navigate = useNavigate();
  const [filter, setFilter] = useState<Filter>('all');
  const [page, setPage] = useState(1);
  const [data, setData] = useState<RegisterData | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const sequence = useRef(0);

  const load = useCallback(async () => {
    const mine = ++sequence.current;
    const latest = (apply: () => void) => mine === sequence.current && apply();
    try {
      const [list, pending, rejected, accounts] = await Promise.all([
        accountingAPI.expenses({ status: filter === 'all' ? undefined : filter, page, limit: PAGE_SIZE }),
        accountingAPI.expenses({ status: 'pending_approval', limit: 1 }),
        accountingAPI.expenses({ status: 'rejected', limit: 1 }),
        accountingAPI.accounts(),
      ]);
      latest(() => {
        setError(null);
        setData({
          rows: list.expenses,
          page: list.page,
          pages: list.pages,
          total: list.total,
          accounts,
          found: { pending_approval: pending.total > 0, rejected: rejected.total > 0 },
        });
      });
    } catch (err) {
      latest(() => setError(financeError(err, 'Unable to load expenses.')));
    } finally {
      latest(() => setLoading(false));
    }
  }, [filter, page]);

  useEffect(() => {
    void load();
    const onFocus = () => void load();
    window.addEventListener('focus', onFocus);
    return () => window.removeEventListener('focus', onFocus);
  }, [load]);

  const restart = () => {
    setLoading(true);
    setError(null);
  };
  const goTo = (next: number) => {
    restart();
    setPage(next);
  };
  const choose = (next: Filter) => {
    if (next === filter) return;
    restart();
    setData((d) => (d ? { ...d, rows: [] } : d));
    setFilter(next);
    setPage(1);
  };

  const ready = !loading && !error && data !== null;
  const recordedOnPage =
    data?.rows.filter((e) => e.status === 'posted').reduce((s, e) => s + e.amount_cents, 0) ?? 0;
  const shownFilters = FILTERS.filter(
    (f) =>
      !f.probed || f.value === filter || (data?.found[f.value as 'pending_approval' | 'rejected'] ?? false),
  );

  return (
    <>
      {setup.can_configure && !setup.start_date_locked ? (
        <BooksStartDateControl setup={setup} initialize={state.initialize} reload={state.reload} />
      ) : null}
      {!setup.can_view_balances ? (
        <p className="fi-note">
          Showing your expense records only. Business-wide records require the owner&apos;s permission.
        </p>
      ) : null}
      <div className="fi-grid">
        <div className="fi-card">
          <span className="fi-metric-label">Expenses in this view</span>
          <span className="fi-metric">{ready ? data.total.toLocaleString('en-KE') : '-'}</span>
          <p className="fi-note">Across all pages of the selected filter</p>
        </div>
        <div className="fi-card">
          <span className="fi-metric-label">Recorded amount on this page</span>
          <span className="fi-metric">
            {ready ? formatKES(recordedOnPage, { minimumFractionDigits: 2 }) : '-'}
          </span>
          <p className="fi-note">Recorded expenses only, not an account balance</p>
        </div>
      </div>
      <div className="fi-filters" role="group" aria-label="Filter expenses">
        {shownFilters.map((f) => (
          <button
            key={f.value}
            type="button"
            className="fi-chip"
            aria-pressed={filter === f.value}
            onClick={() => choose(f.value)}
          >
            {f.label}
          </button>
        ))}
        {ready ? (
          <span className="fi-muted">
            {data.total} {data.total === 1 ? 'expense' : 'expenses'}
          </span>
        ) : null}
      </div>
      {error ? (
        <FinanceNotice
          actionLabel="Retry expenses"
          onAction={() => {
            restart();
            void load();
          }}
        >
          {error}
        </FinanceNotice>
      ) : loading && !data?.rows.length ? (
        <div className="fi-card">
          <SkeletonText lines={4} />
        </div>
      ) : data && data.rows.length === 0 ? (
        <div className="fi-card">
          <EmptyState title="No expenses in this view">
            Record rent, transport, utilities or other business payments. Attach receipts to keep supporting
            documents with each record.
          </EmptyState>
        </div>
      ) : data ? (
        <div className="fi-table-wrap">
          <table className="fi-table" aria-label="Expenses" aria-busy={loading || undefined}>
            <thead>
              <tr>
                <th scope="col">Date</th>
                <th scope="col">Payee / reference</th>
                <th scope="col">Category</th>
                <th scope="col">Paid from</th>
                <th scope="col">Status</th>
                <th scope="col" className="fi-num">
                  Amount (KES)
                </th>
              </tr>
            </thead>
            <tbody>
              {data.rows.map((e) => (
                <tr key={e._id} onClick={() => navigate(`/finance/expenses/${encodeURIComponent(e._id)}`)}>
                  <td style={{ whiteSpace: 'nowrap' }} data-label="Date">
                    {dateOf(e)}
                  </td>
                  <td className="fi-cell-main">
                    <Link
                      className="fi-row-link"
                      to={`/finance/expenses/${encodeURIComponent(e._id)}`}
                      onClick={(ev) => ev.stopPropagation()}
                    >
                      {e.payee || 'No payee specified'}
                    </Link>
                    <div className="fi-muted">{e.payment_reference || '-'}</div>
                  </td>
                  <td data-label="Category">{e.category_name || e.category_key || '-'}</td>
                  <td data-label="Paid from">{moneyAccountLabel(e.paid_from, data.accounts)}</td>
                  <td>
                    <ExpenseStatusBadge status={e.status} />
                  </td>
                  <td className="fi-num">
                    {formatKES(e.amount_cents, { minimumFractionDigits: 2, currency: 'KES' })}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      ) : null}
      {data && data.pages > 1 ? (
        <nav className="fi-paging" aria-label="Pages">
          <Button
            variant="secondary"
            size="sm"
            disabled={loading || page <= 1}
            onClick={() => goTo(page - 1)}
          >
            Previous
          </Button>
          <span>
            Page {data.page} of {data.pages}
          </span>
          <Button
            variant="secondary"
            size="sm"
            disabled={loading || page >= data.pages}
            onClick={() => goTo(page + 1)}
          >
            Next
          </Button>
        </nav>
      ) : null}
      <p className="fi-note">
        Payments already made are recorded immediately. Tendora does not send money or approve payments.
      </p>
    </>
  );
}

export default function ExpensesScreen() {
  const state = useAccountingSetup();
  const navigate = useNavigate();
  return (
    <FinancePage
      title="Expenses"
      subtitle="Business spending and receipts."
      back={{ to: '/finance', label: 'Finances' }}
      actions={
        state.setup?.initialized && state.setup.can_record_expenses ? (
          <Button onClick={() => navigate('/finance/expenses/new')}>Record expense</Button>
        ) : null
      }
    >
      <AccountingGate state={state}>{(setup) => <Register setup={setup} state={state} />}</AccountingGate>
    </FinancePage>
  );
}
