// One expense: its payment details, bookkeeping identifiers, private receipts and the owner's review
// of an older record still awaiting it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useParams } from 'react-router-dom';
import {
  AccountingGate,
  ExpenseStatusBadge,
  FinanceNotice,
  FinancePage,
  useAccountingSetup,
} from '../../../../components/finance';
import { Button, Notice, SkeletonText, TextField } from '../../../../components';
import {
  accountingAPI,
  type AccountingSetup,
  type Expense,
  type MoneyAccount,
} from '../../../../services/api/accounting';
import { serviceHost } from '../../../../services/config';
import {
  businessDate,
  financeError,
  isSecureReceiptURL,
  moneyAccountLabel,
} from '../../../../services/finance';
import { formatKES } from '../../../../services/money';

const STATUS_TEXT: Record<string, string> = {
  posted:
    'Recorded in your books. This is a record of a payment already made, not a transfer through Tendora. Posted entries cannot be edited here.',
  pending_approval:
    "This older expense still needs the owner's record review. New expenses no longer require approval. Reviewing this record does not send money.",
};

function dateText(value: string | null | undefined): string {
  if (!value) return '-';
  try {
    return businessDate(value);
  } catch {
    return value;
  }
}

function Review({ expense, onReviewed }: { expense: Expense; onReviewed: (e: Expense) => void }) {
  const [reason, setReason] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = async (action: () => Promise<Expense>) => {
    if (busy) return;
    setBusy(true);
    setError(null);
    try {
      onReviewed(await action());
    } catch (err) {
      setError(financeError(err, 'Unable to confirm this review. Reload before retrying.'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="fi-card" aria-labelledby="fi-review">
      <h2 id="fi-review">Owner review</h2>
      <p className="fi-note">
        Approval records this already-made payment in the books. It does not send money.
      </p>
      <div>
        <Button disabled={busy} onClick={() => void run(() => accountingAPI.approve(expense._id))}>
          Approve and record expense
        </Button>
      </div>
      <TextField
        label="Reason for rejection"
        value={reason}
        onChange={setReason}
        maxLength={500}
        disabled={busy}
      />
      <div>
        <Button
          variant="destructive"
          disabled={busy}
          onClick={() => {
            const trimmed = reason.trim();
            if (!trimmed) {
              setError('Add a reason before rejecting this expense.');
              return;
            }
            void run(() => accountingAPI.reject(expense._id, trimmed));
          }}
        >
          Reject expense
        </Button>
      </div>
      {error ? <Notice tone="critical">{error}</Notice> : null}
    </section>
  );
}

function Receipts({ ids }: { ids: readonly string[] }) {
  const [error, setError] = useState<string | null>(null);
  const [opening, setOpening] = useState<string | null>(null);
  if (!ids.length) return <p className="fi-muted">No receipts attached.</p>;
  const open = async (id: string) => {
    setError(null);
    setOpening(id);
    try {
      const url = await accountingAPI.receiptURL(id);
      if (!url || !isSecureReceiptURL(url, serviceHost()))
        throw new Error('A secure receipt link was not returned.');
      window.open(url, '_blank', 'noopener,noreferrer');
    } catch (err) {
      setError(financeError(err, 'Unable to open the private receipt.'));
    } finally {
      setOpening(null);
    }
  };
  return (
    <>
      <div className="fi-actions">
        {ids.map((id, i) => (
          <Button
            key={id}
            variant="secondary"
            size="sm"
            loading={opening === id}
            onClick={() => void open(id)}
          >
            View receipt {i + 1}
          </Button>
        ))}
      </div>
      {error ? <Notice tone="critical">{error}</Notice> : null}
    </>
  );
}

function Detail({
  id,
  setup,
  onTitle,
}: {
  id: string;
  setup: AccountingSetup;
  onTitle: (t: string) => void;
}) {
  const [expense, setExpense] = useState<Expense | null>(null);
  const [accounts, setAccounts] = useState<MoneyAccount[]>([]);
  const [error, setError] = useState<string | null>(null);
  const sequence = useRef(0);

  const load = useCallback(async () => {
    const mine = ++sequence.current;
    const latest = (apply: () => void) => mine === sequence.current && apply();
    try {
      const [record, list] = await Promise.all([accountingAPI.expense(id), accountingAPI.accounts()]);
      latest(() => {
        setError(null);
        setExpense(record);
        setAccounts(list);
        onTitle(record.payee || '');
      });
    } catch (err) {
      latest(() => setError(financeError(err, 'Unable to load this expense.')));
    }
  }, [id, onTitle]);
  useEffect(() => {
    if (id) void load();
  }, [id, load]);

  if (!id) return <FinanceNotice>Expense identifier is missing.</FinanceNotice>;
  if (error)
    return (
      <FinanceNotice
        actionLabel="Reload record"
        onAction={() => {
          setError(null);
          void load();
        }}
      >
        {error}
      </FinanceNotice>
    );
  if (!expense)
    return (
      <div className="fi-card">
        <SkeletonText lines={6} />
      </div>
    );

  const rows: [string, string][] = [
    ['Payment date', dateText(expense.date)],
    ['Paid from', moneyAccountLabel(expense.paid_from, accounts)],
    ['Payee', expense.payee || '-'],
    ['KRA PIN / ID number', expense.payee_tax_id || '-'],
    ['Payment reference', expense.payment_reference || '-'],
    ['Expense category', expense.category_name || expense.category_key || '-'],
    ['Notes', expense.note || '-'],
  ];
  const statusText =
    expense.status === 'rejected'
      ? `Rejected: ${expense.rejection_reason?.trim() || 'No reason provided'}. No ledger entry was posted.`
      : (STATUS_TEXT[expense.status] ?? '');

  return (
    <>
      <div className="fi-actions">
        <ExpenseStatusBadge status={expense.status} />
      </div>
      <div className="fi-form">
        <section className="fi-card" aria-label="Payment details">
          <span className="fi-metric-label">Expense amount</span>
          <span className="fi-metric">
            {formatKES(expense.amount_cents, { minimumFractionDigits: 2, currency: 'KES' })}
          </span>
          <dl className="fi-dl">
            {rows.map(([term, value]) => (
              <div key={term} style={{ display: 'contents' }}>
                <dt>{term}</dt>
                <dd>{value}</dd>
              </div>
            ))}
          </dl>
          <details>
            <summary>Creation details and bookkeeping identifiers</summary>
            <dl className="fi-dl" style={{ marginTop: 8 }}>
              <dt>Record ID</dt>
              <dd>{expense._id}</dd>
              <dt>Recorded by (user ID)</dt>
              <dd>{expense.created_by || '-'}</dd>
              <dt>Created at (UTC)</dt>
              <dd>{expense.created_at || '-'}</dd>
              {expense.journal_entry_id ? (
                <>
                  <dt>Journal entry ID</dt>
                  <dd>{expense.journal_entry_id}</dd>
                </>
              ) : null}
            </dl>
          </details>
        </section>
        <div style={{ display: 'grid', gap: 16 }}>
          {statusText ? (
            <Notice
              tone={
                expense.status === 'rejected'
                  ? 'critical'
                  : expense.status === 'posted'
                    ? 'success'
                    : 'warning'
              }
            >
              {statusText}
            </Notice>
          ) : null}
          <section className="fi-card" aria-labelledby="fi-receipts">
            <h2 id="fi-receipts">Attachments</h2>
            <Receipts ids={expense.receipt_ids ?? []} />
          </section>
          {expense.status === 'pending_approval' && setup.can_review_expenses ? (
            <Review expense={expense} onReviewed={setExpense} />
          ) : null}
        </div>
      </div>
    </>
  );
}

export default function ExpenseDetailScreen() {
  const { id = '' } = useParams();
  const state = useAccountingSetup();
  const [payee, setPayee] = useState('');
  return (
    <FinancePage
      title={payee || 'Expense details'}
      subtitle="Payment details and supporting documents."
      back={{ to: '/finance/expenses', label: 'Expenses' }}
    >
      <AccountingGate state={state}>
        {(setup) => <Detail id={id} setup={setup} onTitle={setPayee} />}
      </AccountingGate>
    </FinancePage>
  );
}
