// The money accounts expenses are paid from, with their recorded balances, and adding a bank or M-Pesa
// account without ever creating it twice.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import {
  AccountingGate,
  FinanceNotice,
  FinancePage,
  useAccountingSetup,
  useHeldRequest,
} from '../../../../components/finance';
import {
  Button,
  Dialog,
  EmptyState,
  Notice,
  RadioGroup,
  SkeletonText,
  TextField,
  toast,
} from '../../../../components';
import {
  accountingAPI,
  type AccountingSetup,
  type AccountPayload,
  type MoneyAccount,
} from '../../../../services/api/accounting';
import { financeError, validateAccountDraft, type AccountDraft } from '../../../../services/finance';
import { formatKES } from '../../../../services/money';
import { mintObjectIdHex } from '../../../../services/sync/ids';

type SavedAccount = Awaited<ReturnType<typeof accountingAPI.createAccount>>;

const KIND_LABEL: Record<string, string> = { bank: 'Bank', mpesa: 'M-Pesa' };
const EMPTY: AccountDraft = { name: '', kind: 'bank', institution: '', account_reference: '' };

function AddAccountDialog({
  open,
  onClose,
  onSaved,
}: {
  open: boolean;
  onClose: () => void;
  onSaved: () => void;
}) {
  const [draft, setDraft] = useState<AccountDraft>(EMPTY);
  const [clientUuid, setClientUuid] = useState(() => mintObjectIdHex());
  const [error, setError] = useState<string | null>(null);
  const held = useHeldRequest<AccountPayload, SavedAccount>({
    send: accountingAPI.createAccount,
    confirmed: (reply) => Boolean(reply.account?.key),
    unconfirmedMessage: 'The server did not confirm the account. Retry the same request.',
  });
  const locked = held.locked;
  const set = (key: keyof AccountDraft) => (value: string) => setDraft((d) => ({ ...d, [key]: value }));

  const save = async () => {
    setError(null);
    let outcome;
    try {
      outcome = await held.save(() => ({ client_uuid: clientUuid, ...validateAccountDraft(draft) }));
    } catch (err) {
      setError(err instanceof Error ? err.message : 'Check the account fields.');
      return;
    }
    if (outcome.kind === 'saved') {
      setDraft(EMPTY);
      setClientUuid(mintObjectIdHex());
      toast('Account added.', { tone: 'success' });
      onSaved();
    } else if (outcome.kind !== 'busy') {
      setError(financeError(outcome.error, 'Unable to confirm account creation. Retry the same request.'));
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        // An unconfirmed creation stays on screen until it is answered.
        if (!next && !locked) onClose();
      }}
      title="Add a money account"
      description="KES accounts only. Do not enter PINs, passwords or banking credentials."
      footer={
        <>
          <Button variant="secondary" disabled={locked} onClick={onClose}>
            Cancel
          </Button>
          <Button loading={held.saving} onClick={() => void save()}>
            {locked && !held.saving ? 'Retry same account' : 'Add account'}
          </Button>
        </>
      }
    >
      <form
        style={{ display: 'grid', gap: 12 }}
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <TextField
          label="Account name"
          value={draft.name}
          onChange={set('name')}
          maxLength={100}
          disabled={locked}
        />
        <RadioGroup
          label="Account type"
          value={draft.kind}
          onChange={(v) => set('kind')(v)}
          disabled={locked}
          options={[
            { value: 'bank', label: 'Bank account' },
            { value: 'mpesa', label: 'M-Pesa account' },
          ]}
        />
        <TextField
          label="Institution (optional)"
          value={draft.institution}
          onChange={set('institution')}
          maxLength={100}
          disabled={locked}
        />
        <TextField
          label="Account reference (optional)"
          value={draft.account_reference}
          onChange={set('account_reference')}
          maxLength={50}
          hint="Last four digits or business identifier"
          disabled={locked}
        />
        {locked && !held.saving ? (
          <Notice tone="warning">
            Account creation was not confirmed. Fields are locked so retrying cannot create a different
            account.
          </Notice>
        ) : null}
        {error ? <Notice tone="critical">{error}</Notice> : null}
      </form>
    </Dialog>
  );
}

function AccountCard({ account, canConfigure }: { account: MoneyAccount; canConfigure: boolean }) {
  const navigate = useNavigate();
  const detail = [account.institution, account.account_reference].filter(Boolean).join(' · ');
  return (
    <section className="fi-card" aria-label={account.name}>
      <span className="fi-metric-label">{KIND_LABEL[account.kind] ?? 'Cash'}</span>
      <h2>{account.name}</h2>
      <p className="fi-note">{detail || 'Bookkeeping account'}</p>
      <span className="fi-metric-label">Recorded balance</span>
      <span className="fi-metric">
        {account.balance_cents === null
          ? 'Restricted'
          : formatKES(account.balance_cents, { minimumFractionDigits: 2, currency: 'KES' })}
      </span>
      {canConfigure ? (
        <div>
          <Button
            variant="secondary"
            size="sm"
            onClick={() => navigate(`/finance/accounts/${encodeURIComponent(account.key)}`)}
          >
            Import statements and reconcile
          </Button>
        </div>
      ) : null}
    </section>
  );
}

function Accounts({
  setup,
  adding,
  setAdding,
}: {
  setup: AccountingSetup;
  adding: boolean;
  setAdding: (v: boolean) => void;
}) {
  const [accounts, setAccounts] = useState<MoneyAccount[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const sequence = useRef(0);
  const load = useCallback(async () => {
    const mine = ++sequence.current;
    const latest = (apply: () => void) => mine === sequence.current && apply();
    try {
      const list = await accountingAPI.accounts();
      latest(() => {
        setError(null);
        setAccounts(list);
      });
    } catch (err) {
      latest(() => setError(financeError(err, 'Unable to load your accounts.')));
    }
  }, []);
  useEffect(() => {
    void load();
    const onFocus = () => void load();
    window.addEventListener('focus', onFocus);
    return () => window.removeEventListener('focus', onFocus);
  }, [load]);

  return (
    <>
      {error ? (
        <FinanceNotice
          actionLabel="Reload accounts"
          onAction={() => {
            setError(null);
            setAccounts(null);
            void load();
          }}
        >
          {error}
        </FinanceNotice>
      ) : !accounts ? (
        <div className="fi-card">
          <SkeletonText lines={4} />
        </div>
      ) : accounts.length === 0 ? (
        <div className="fi-card">
          <EmptyState title="No money accounts yet">
            Add the bank or M-Pesa accounts your business pays from.
          </EmptyState>
        </div>
      ) : (
        <div className="fi-grid">
          {accounts.map((a) => (
            <AccountCard key={a.key} account={a} canConfigure={setup.can_configure} />
          ))}
        </div>
      )}
      <p className="fi-note">Balances are recorded in your books, not a live provider balance.</p>
      {!setup.can_configure ? (
        <p className="fi-note">
          Only the business owner can add accounts, import statements or reconcile transactions.
        </p>
      ) : null}
      <AddAccountDialog
        open={adding}
        onClose={() => setAdding(false)}
        onSaved={() => {
          setAdding(false);
          void load();
        }}
      />
    </>
  );
}

export default function MoneyAccountsScreen() {
  const state = useAccountingSetup();
  const [adding, setAdding] = useState(false);
  return (
    <FinancePage
      title="Accounts & statements"
      subtitle="Organize bank and M-Pesa records and reconcile imported transactions."
      back={{ to: '/finance', label: 'Finances' }}
      actions={
        state.setup?.initialized && state.setup.can_configure ? (
          <Button onClick={() => setAdding(true)}>Add account</Button>
        ) : null
      }
    >
      <AccountingGate state={state}>
        {(setup) => <Accounts setup={setup} adding={adding} setAdding={setAdding} />}
      </AccountingGate>
    </FinancePage>
  );
}
