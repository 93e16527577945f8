// Settlement transactions by type, a page at a time.
import { useCallback, useEffect, useRef, useState } from 'react';
import { FinanceNotice, FinancePage } from '../../../components/finance';
import { Button, EmptyState, SkeletonText } from '../../../components';
import { sellerAPI } from '../../../services/api/seller';
import { financeError, transactionPageSchema, type Transaction } from '../../../services/finance';
import { TransactionRow } from './components/TransactionRow';

const PAGE_SIZE = 20;
const FILTERS = [
  { value: '', label: 'All' },
  { value: 'sale', label: 'Sales' },
  { value: 'refund', label: 'Refunds' },
  { value: 'commission', label: 'Commission' },
  { value: 'payout', label: 'Payouts' },
] as const;

export default function TransactionsScreen() {
  const [type, setType] = useState('');
  const [rows, setRows] = useState<Transaction[]>([]);
  const [page, setPage] = useState(0);
  const [pages, setPages] = useState(0);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const sequence = useRef(0);

  const load = useCallback(
    async (next: number) => {
      const mine = ++sequence.current;
      const latest = (apply: () => void) => mine === sequence.current && apply();
      try {
        const reply = await sellerAPI.getTransactions({
          type: type || undefined,
          page: next,
          limit: PAGE_SIZE,
        });
        const parsed = transactionPageSchema.parse(reply.data);
        latest(() => {
          setError(null);
          setRows((r) => (next === 1 ? parsed.transactions : [...r, ...parsed.transactions]));
          setPage(next);
          setPages(parsed.pages ?? 1);
        });
      } catch (err) {
        latest(() => setError(financeError(err, 'Unable to load transactions.')));
      } finally {
        latest(() => setLoading(false));
      }
    },
    [type],
  );

  useEffect(() => {
    void load(1);
  }, [load]);

  const fetchPage = (next: number) => {
    setLoading(true);
    setError(null);
    void load(next);
  };

  return (
    <FinancePage
      title="Transactions"
      subtitle="Sales, fees, refunds and payouts."
      back={{ to: '/finance', label: 'Finances' }}
    >
      <div className="fi-filters" role="group" aria-label="Filter transactions">
        {FILTERS.map((f) => (
          <button
            key={f.value}
            type="button"
            className="fi-chip"
            aria-pressed={type === f.value}
            onClick={() => {
              if (f.value === type) return;
              setRows([]);
              setLoading(true);
              setError(null);
              setType(f.value);
            }}
          >
            {f.label}
          </button>
        ))}
      </div>
      {error && rows.length === 0 ? (
        <FinanceNotice actionLabel="Retry" onAction={() => fetchPage(1)}>
          {error}
        </FinanceNotice>
      ) : loading && rows.length === 0 ? (
        <div className="fi-card">
          <SkeletonText lines={5} />
        </div>
      ) : rows.length === 0 ? (
        <div className="fi-card">
          <EmptyState title="No transactions yet">
            Sales, fees and payouts will appear here once you start getting paid orders
          </EmptyState>
        </div>
      ) : (
        <section className="fi-card" aria-label="Transactions">
          <ul className="fi-list">
            {rows.map((t) => (
              <TransactionRow key={t._id} tx={t} />
            ))}
          </ul>
          {error ? (
            <FinanceNotice actionLabel="Retry" onAction={() => fetchPage(page + 1)}>
              {error}
            </FinanceNotice>
          ) : null}
          {page < pages ? (
            <div>
              <Button variant="secondary" loading={loading} onClick={() => fetchPage(page + 1)}>
                Load more transactions
              </Button>
            </div>
          ) : null}
        </section>
      )}
    </FinancePage>
  );
}
