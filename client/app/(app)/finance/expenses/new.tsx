// Record an expense already paid: the form, its receipts, and a save through the unsaved-changes bar
// that never records the same payment twice when the service's answer is lost.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import {
  AccountingGate,
  CalendarDateField,
  FinanceNotice,
  FinancePage,
  ReceiptCapture,
  useAccountingSetup,
  useHeldRequest,
} from '../../../../components/finance';
import { Button, Dialog, Notice, Select, SkeletonText, TextField, toast } from '../../../../components';
import {
  accountingAPI,
  type AccountingSetup,
  type ExpenseCategory,
  type ExpensePayload,
  type MoneyAccount,
} from '../../../../services/api/accounting';
import {
  businessDate,
  businessToday,
  expenseDraftStore,
  financeError,
  ivraDraftAmount,
  moneyAccountLabel,
  type IvraExpenseDraft,
} from '../../../../services/finance';
import { mintObjectIdHex } from '../../../../services/sync/ids';
import { useUnsavedChanges, useUnsavedChangesStore } from '../../../../stores/unsavedChanges';
import {
  buildExpensePayload,
  emptyExpenseForm,
  isExpenseFormDirty,
  type ExpenseForm,
} from './lib/expenseForm';

const LOCKED_TEXT =
  'The previous request was not confirmed. Fields are locked so retrying cannot create a different expense. Retry the same record. A confirmed validation rejection unlocks the fields for correction.';
const IVRA_APPLIED =
  'Prepared by Ivra. Review the amount and fill in the payment date, payment account and category before saving. Nothing has been recorded yet.';

type SavedExpense = Awaited<ReturnType<typeof accountingAPI.createExpense>>;

interface Choices {
  categories: ExpenseCategory[];
  accounts: MoneyAccount[];
}

function startOf(setup: AccountingSetup): string | null {
  if (!setup.books_start_date) return null;
  try {
    return businessDate(setup.books_start_date);
  } catch {
    return null;
  }
}

function ExpenseFormView({ setup }: { setup: AccountingSetup }) {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const [clientUuid] = useState(() => mintObjectIdHex());
  const [initialDate] = useState(() => businessToday());
  const [form, setForm] = useState<ExpenseForm>(() => emptyExpenseForm(initialDate));
  const [choices, setChoices] = useState<Choices | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [receiptBusy, setReceiptBusy] = useState(false);
  const [draftNotice, setDraftNotice] = useState<string | null>(null);
  const [draftChoice, setDraftChoice] = useState<{ id: string; draft: IvraExpenseDraft } | null>(null);
  const held = useHeldRequest<ExpensePayload, SavedExpense>({
    send: accountingAPI.createExpense,
    confirmed: (reply) => Boolean(reply.expense?._id),
    unconfirmedMessage: 'Server did not confirm the expense. Retry the same record.',
  });
  const pending = held.locked;
  const dirty = isExpenseFormDirty(form, initialDate);
  const start = startOf(setup);

  const sequence = useRef(0);
  const load = useCallback(async () => {
    const mine = ++sequence.current;
    const latest = (apply: () => void) => mine === sequence.current && apply();
    try {
      const [categories, accounts] = await Promise.all([
        accountingAPI.categories(),
        accountingAPI.accounts(),
      ]);
      if (!categories.length) throw new Error('No expense categories are available.');
      if (!accounts.length) throw new Error('No payment accounts are available.');
      latest(() => setChoices({ categories, accounts }));
    } catch (err) {
      latest(() =>
        setLoadError(financeError(err, 'Unable to load expense categories and payment accounts.')),
      );
    }
  }, []);
  useEffect(() => {
    void load();
  }, [load]);

  const save = async () => {
    if (held.saving || receiptBusy || !setup.can_record_expenses || !choices) return;
    setError(null);
    let outcome;
    try {
      outcome = await held.save(() =>
        buildExpensePayload(form, {
          clientUuid,
          booksStart: setup.books_start_date,
          categoryKeys: choices.categories.map((c) => c.key),
          accountKeys: choices.accounts.map((a) => a.key),
        }),
      );
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : 'Check the expense fields.');
      return;
    }
    if (outcome.kind === 'saved') {
      useUnsavedChangesStore.getState().clear();
      toast('Expense recorded.', { tone: 'success' });
      navigate('/finance/expenses', { replace: true });
    } else if (outcome.kind !== 'busy') {
      setError(financeError(outcome.error, 'Unable to confirm the expense. Retry this same record.'));
    }
  };

  const discard = () => {
    if (held.locked) return;
    held.reset();
    setForm(emptyExpenseForm(businessToday()));
    setError(null);
    setDraftNotice(null);
  };

  useUnsavedChanges({
    isDirty: dirty || pending,
    onSave: save,
    onDiscard: discard,
    leaveMessage: pending
      ? 'Confirm the previous save before leaving this expense.'
      : 'Save or discard this expense before leaving.',
  });

  const applyDraft = (id: string, draft: IvraExpenseDraft) => {
    setForm({
      ...emptyExpenseForm(initialDate),
      amount: ivraDraftAmount(draft.amount_cents),
      date: draft.date || initialDate,
      payee: draft.payee ?? '',
      note: draft.note ?? '',
      paidFrom: '',
    });
    setDraftNotice(IVRA_APPLIED);
    setDraftChoice(null);
    expenseDraftStore()?.discard(id);
  };

  // A draft link from the assistant is read once per id; the form never loses what was typed to it.
  const readDraft = useRef<string | null>(null);
  const draftIds = params.getAll('ivraDraft');
  const draftKey = draftIds.join('\n');
  useEffect(() => {
    if (!draftKey || readDraft.current === draftKey || !setup.can_record_expenses) return;
    readDraft.current = draftKey;
    const ids = draftKey.split('\n');
    if (ids.length > 1) return;
    const id = ids[0] ?? '';
    const store = expenseDraftStore();
    void (async () => {
      try {
        const draft = await Promise.resolve(store ? store.read(id) : null);
        if (!draft) throw new Error("Unable to open Ivra's expense draft.");
        if (dirty || pending) setDraftChoice({ id, draft });
        else applyDraft(id, draft);
      } catch (err) {
        setDraftNotice(financeError(err, "Unable to open Ivra's draft."));
      }
    })();
    // Only a new link is read; the form's state at that moment decides whether to ask first.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [draftKey, setup.can_record_expenses]);

  const set =
    <K extends keyof ExpenseForm>(key: K) =>
    (value: ExpenseForm[K]) =>
      setForm((f) => ({ ...f, [key]: value }));

  if (loadError)
    return (
      <FinanceNotice
        actionLabel="Retry categories and accounts"
        onAction={() => {
          setLoadError(null);
          void load();
        }}
      >
        {loadError}
      </FinanceNotice>
    );
  if (!choices)
    return (
      <div className="fi-card">
        <SkeletonText lines={6} />
      </div>
    );

  return (
    <>
      {draftIds.length > 1 ? <Notice tone="critical">Invalid Ivra draft link.</Notice> : null}
      {draftNotice ? <Notice tone="info">{draftNotice}</Notice> : null}
      {pending && !held.saving ? <Notice tone="warning">{LOCKED_TEXT}</Notice> : null}
      {error ? <Notice tone="critical">{error}</Notice> : null}
      <div className="fi-form">
        <section className="fi-card" aria-label="Expense details">
          <div className="fi-fields">
            <TextField
              label="Amount (KES)"
              value={form.amount}
              onChange={set('amount')}
              inputMode="decimal"
              maxLength={20}
              disabled={pending}
              autoFocus
            />
            <CalendarDateField
              label="Payment date"
              value={form.date}
              onChange={set('date')}
              min={start}
              max={businessToday()}
              disabled={pending}
            />
            <Select
              label="Paid from"
              value={form.paidFrom || null}
              onChange={set('paidFrom')}
              placeholder="Choose an account"
              disabled={pending}
              options={choices.accounts.map((a) => ({
                value: a.key,
                label: moneyAccountLabel(a.key, choices.accounts),
              }))}
            />
            <Select
              label="Category"
              value={form.category || null}
              onChange={set('category')}
              placeholder="Choose a category"
              disabled={pending}
              options={choices.categories.map((c) => ({ value: c.key, label: c.name }))}
            />
            <TextField
              label="Payment reference (optional)"
              value={form.reference}
              onChange={set('reference')}
              maxLength={100}
              placeholder="Receipt number or M-Pesa code"
              disabled={pending}
            />
            <TextField
              label="Payee (optional)"
              value={form.payee}
              onChange={set('payee')}
              maxLength={200}
              placeholder="Who received the payment?"
              disabled={pending}
            />
            <TextField
              label="KRA PIN or ID number (optional)"
              value={form.taxId}
              onChange={(v) => set('taxId')(v.toUpperCase())}
              maxLength={20}
              hint="for eTIMS"
              disabled={pending}
            />
            <div className="fi-wide td-field">
              <label className="td-label" htmlFor="fi-note">
                Notes (optional)
              </label>
              <textarea
                id="fi-note"
                className="fi-textarea"
                value={form.note}
                maxLength={1000}
                disabled={pending}
                onChange={(e) => set('note')(e.target.value)}
              />
            </div>
          </div>
          <p className="fi-note">Amount, payment date, payment source and category are required.</p>
        </section>
        <div style={{ display: 'grid', gap: 16 }}>
          <section className="fi-card" aria-label="About recording">
            <p style={{ margin: 0 }}>
              New expenses are recorded immediately. This records a payment already made; it does not send
              money or approve a payment.
            </p>
            <p className="fi-note">
              Check the amount and category before saving. Recorded entries cannot be edited here.
            </p>
          </section>
          <ReceiptCapture
            receipts={form.receipts}
            onChange={set('receipts')}
            locked={pending}
            onBusyChange={setReceiptBusy}
          />
        </div>
      </div>
      <Dialog
        open={draftChoice !== null}
        onOpenChange={(open) => {
          if (!open && draftChoice) {
            expenseDraftStore()?.discard(draftChoice.id);
            setDraftChoice(null);
          }
        }}
        title="Ivra prepared an expense"
        description={
          pending
            ? 'A save is awaiting confirmation. Resolve it before replacing this expense.'
            : "You have an unfinished expense. Keep it or explicitly replace it with Ivra's draft."
        }
        footer={
          <>
            <Button
              variant="secondary"
              onClick={() => {
                if (draftChoice) expenseDraftStore()?.discard(draftChoice.id);
                setDraftChoice(null);
              }}
            >
              Keep current expense
            </Button>
            <Button
              disabled={pending}
              onClick={() => draftChoice && applyDraft(draftChoice.id, draftChoice.draft)}
            >
              Replace with Ivra draft
            </Button>
          </>
        }
      />
    </>
  );
}

export default function RecordExpenseScreen() {
  const state = useAccountingSetup();
  return (
    <FinancePage
      title="Record expense"
      subtitle="Add a business payment and its supporting documents."
      back={{ to: '/finance/expenses', label: 'Expenses' }}
    >
      <AccountingGate state={state}>
        {(setup) =>
          setup.can_record_expenses ? (
            <ExpenseFormView setup={setup} />
          ) : (
            <Notice tone="warning">
              You do not have permission to record expenses. Ask the owner to enable it for your staff
              account.
            </Notice>
          )
        }
      </AccountingGate>
    </FinancePage>
  );
}
