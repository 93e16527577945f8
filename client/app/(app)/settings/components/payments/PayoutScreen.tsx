// Where payouts go. Locked until the login's password is confirmed on this screen; the password then
// stays in this screen's memory for its later requests and goes when the screen closes.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { errorMessage, isApiError } from '../../../../../services/api/http';
import { sellerAPI } from '../../../../../services/api/seller';
import { Button, IconButton } from '../../../../../components/ui/Button';
import { ConfirmDialog, Dialog } from '../../../../../components/ui/Dialog';
import { RadioGroup } from '../../../../../components/ui/controls';
import { Notice } from '../../../../../components/ui/display';
import { TextField } from '../../../../../components/ui/fields';
import { Spinner } from '../../../../../components/ui/Spinner';
import { toast } from '../../../../../components/ui/toastStore';
import { useAuthStore } from '../../../../../stores/auth';
import { settingsDiffer } from '../../../../../stores/settingsForm';
import { useUnsavedChanges } from '../../../../../stores/unsavedChanges';
import { DEFAULT_PAYOUT_SETTINGS, parsePayoutSettings, type PayoutSettingsView } from '../../lib/payments';
import {
  activeAccountLines,
  banksFromReply,
  formFromSettings,
  MPESA_TYPES,
  NUMBER_LABELS,
  payoutBody,
  payoutFormError,
  savedNotice,
  type PayoutBank,
  type PayoutForm,
} from '../../lib/payout';
import { Panel, Section } from '../SettingsRows';
import { BankPicker } from './BankPicker';
import { PasswordDialog, type PasswordAsk } from './PasswordDialog';

const UNLOCK: PasswordAsk = {
  title: 'Enter your password',
  message: 'For your security, enter your Tendora password to view and edit payout details.',
  submitLabel: 'Continue',
};
const CONFIRM_SAVE: PasswordAsk = {
  title: 'Confirm your password',
  message: 'For your security, enter your Tendora password to change where your payouts are sent.',
  submitLabel: 'Confirm',
};
const CONFIRM_REMOVE: PasswordAsk = {
  title: 'Remove payout method?',
  message:
    'Payouts will stop until you add a new method. Pending earnings stay in your balance. Enter your Tendora password to confirm.',
  submitLabel: 'Remove',
};

type Asking = { purpose: 'unlock' | 'save' | 'remove'; ask: PasswordAsk; round: number };

const refused = (err: unknown) => isApiError(err) && err.response?.status === 403;

export function PayoutScreen() {
  const navigate = useNavigate();
  const toPayments = useCallback(() => void navigate('/settings/payments', { replace: true }), [navigate]);
  const [settings, setSettings] = useState<PayoutSettingsView>(DEFAULT_PAYOUT_SETTINGS);
  const [loaded, setLoaded] = useState(false);
  const [form, setForm] = useState<PayoutForm>(() => formFromSettings(DEFAULT_PAYOUT_SETTINGS));
  const [unlocked, setUnlocked] = useState(false);
  // Component memory only: never written to storage or logged.
  const password = useRef('');
  const [asking, setAsking] = useState<Asking | null>({ purpose: 'unlock', ask: UNLOCK, round: 0 });
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState('');
  const [notice, setNotice] = useState<{ title: string; text: string; warning: boolean } | null>(null);
  const [confirmRemove, setConfirmRemove] = useState(false);
  const [banks, setBanks] = useState<PayoutBank[] | null>(null);
  const banksAsked = useRef(false);

  useEffect(() => {
    let live = true;
    sellerAPI.getPayoutSettings().then(
      ({ data }) => {
        if (!live) return;
        const parsed = parsePayoutSettings(data);
        setSettings(parsed);
        setForm(formFromSettings(parsed));
        setLoaded(true);
      },
      (err: unknown) => live && setProblem(errorMessage(err, 'Something went wrong. Try again.')),
    );
    return () => {
      live = false;
      password.current = '';
    };
  }, []);

  const loadBanks = useCallback(() => {
    if (banksAsked.current) return;
    banksAsked.current = true;
    sellerAPI.listPayoutBanks().then(
      ({ data }) => setBanks(banksFromReply(data)),
      () => setBanks(banksFromReply(null)),
    );
  }, []);
  useEffect(() => {
    if (unlocked && form.method === 'bank_transfer') loadBanks();
  }, [unlocked, form.method, loadBanks]);

  const stored = formFromSettings(settings);
  const isDirty = unlocked && loaded && settingsDiffer(form, stored);
  const edit = (change: Partial<PayoutForm>) => setForm((f) => ({ ...f, ...change }));
  const ask = (purpose: Asking['purpose'], base: PasswordAsk, error?: string) =>
    setAsking((a) => ({ purpose, ask: { ...base, error }, round: (a?.round ?? 0) + 1 }));

  const send = async (secret: string) => {
    setBusy(true);
    setProblem('');
    try {
      const { data } = await sellerAPI.updatePayoutSettings({ ...payoutBody(form), password: secret });
      password.current = secret;
      setAsking(null);
      const reply = typeof data === 'object' && data !== null ? (data as Record<string, unknown>) : {};
      const parsed = parsePayoutSettings(reply);
      setSettings(parsed);
      setForm(formFromSettings(parsed));
      // Card payments at the till follow the account the service could connect.
      await useAuthStore.getState().loadSellerProfile();
      const said = savedNotice(reply);
      if (said) setNotice({ ...said, warning: typeof reply.warning === 'string' && reply.warning !== '' });
      else toPayments();
    } catch (err) {
      if (refused(err)) {
        password.current = '';
        ask('save', CONFIRM_SAVE, errorMessage(err, 'Something went wrong. Try again.'));
      } else {
        setAsking(null);
        setProblem(errorMessage(err, 'Something went wrong. Try again.'));
      }
    } finally {
      setBusy(false);
    }
  };

  const save = async () => {
    const error = payoutFormError(form);
    if (error) return setProblem(error);
    if (password.current) return send(password.current);
    ask('save', CONFIRM_SAVE);
  };

  const remove = async (secret: string) => {
    setBusy(true);
    try {
      await sellerAPI.deletePayoutSettings(secret);
      password.current = secret;
      setAsking(null);
      await useAuthStore.getState().loadSellerProfile();
      toPayments();
    } catch (err) {
      if (refused(err)) {
        password.current = '';
        ask('remove', CONFIRM_REMOVE, errorMessage(err, 'Something went wrong. Try again.'));
      } else {
        setAsking(null);
        toast("Couldn't remove payout method", {
          description: errorMessage(err, 'Something went wrong. Try again.'),
          tone: 'critical',
        });
      }
    } finally {
      setBusy(false);
    }
  };

  const unlock = async (secret: string) => {
    setBusy(true);
    try {
      await sellerAPI.verifyPayoutPassword(secret);
      password.current = secret;
      setUnlocked(true);
      setAsking(null);
    } catch (err) {
      ask('unlock', UNLOCK, errorMessage(err, 'Something went wrong. Try again.'));
    } finally {
      setBusy(false);
    }
  };

  useUnsavedChanges({ isDirty, onSave: save, onDiscard: () => setForm(stored) });

  const onPassword = (secret: string) => {
    if (!asking) return;
    if (asking.purpose === 'unlock') void unlock(secret);
    else if (asking.purpose === 'save') void send(secret);
    else void remove(secret);
  };

  const dialog = asking ? (
    <PasswordDialog
      key={asking.round}
      ask={asking.ask}
      busy={busy}
      onSubmit={onPassword}
      onClose={() => {
        setAsking(null);
        if (!unlocked) toPayments();
      }}
    />
  ) : null;

  if (!unlocked)
    return (
      <div>
        {problem ? (
          <Notice tone="critical" title="There was a problem">
            {problem}
          </Notice>
        ) : null}
        <div className="st-lock">
          <span className="st-lock-icon" aria-hidden="true">
            🔒
          </span>
          <h2 style={{ margin: 0 }}>Payout details are locked</h2>
          <p style={{ margin: 0 }}>Enter your password to view and edit payout details.</p>
          <Button onClick={() => ask('unlock', UNLOCK)}>Unlock</Button>
        </div>
        {dialog}
      </div>
    );

  if (!loaded) return <Spinner label="Loading payout settings" />;
  const active = !isDirty ? activeAccountLines(settings) : null;
  const manualOnly = form.method === 'mpesa' && form.mpesaType !== 'personal_pochi';

  return (
    <div>
      {problem ? (
        <div className="st-banner" role="alert">
          <span>
            <strong>There was a problem</strong>
            <br />
            {problem}
          </span>
          <IconButton label="Dismiss" onClick={() => setProblem('')}>
            ×
          </IconButton>
        </div>
      ) : null}

      <Section title="Payment method" subtitle="Select how you'd like to receive your payouts">
        {active ? (
          <Panel>
            <span className="st-row-title">
              <span className="st-badge" style={{ background: '#E3F1DF', color: '#0B5A3A' }}>
                Active
              </span>
            </span>
            {active.map((line) => (
              <span key={line}>{line}</span>
            ))}
            {settings.instant_payout_ready ? (
              <span className="st-row-sub">Connected to Paystack — payouts are automatic</span>
            ) : null}
          </Panel>
        ) : null}
        <RadioGroup
          label="Payment method"
          card
          columns={2}
          value={form.method || null}
          onChange={(v) => edit({ method: v as PayoutForm['method'] })}
          options={[
            { value: 'mpesa', label: 'M-Pesa', description: 'Receive payouts to your M-Pesa account' },
            {
              value: 'bank_transfer',
              label: 'Bank transfer',
              description: 'Receive payouts to your bank account',
            },
          ]}
        />
      </Section>

      {form.method === 'mpesa' ? (
        <Section title="M-Pesa account">
          <Panel>
            <RadioGroup
              label="Account type"
              options={MPESA_TYPES}
              value={form.mpesaType}
              onChange={(v) => edit({ mpesaType: v as PayoutForm['mpesaType'] })}
            />
            <TextField
              label={NUMBER_LABELS[form.mpesaType]}
              type="tel"
              inputMode="numeric"
              value={form.number}
              onChange={(v) => edit({ number: v })}
            />
            {form.mpesaType === 'paybill' ? (
              <TextField
                label="Account reference"
                hint="The account number or reference used to route payments on the Paybill"
                value={form.reference}
                onChange={(v) => edit({ reference: v })}
              />
            ) : null}
            {manualOnly ? (
              <Notice tone="warning" title="Instant payouts unavailable">
                Paystack doesn’t support direct transfers to Till or Paybill numbers. Payouts for this account
                will be processed manually on your selected schedule.
              </Notice>
            ) : null}
            <span className="st-row-sub">
              A network fee is deducted from each payout. Fees vary by amount and account type.
            </span>
          </Panel>
        </Section>
      ) : null}

      {form.method === 'bank_transfer' ? (
        <Section title="Bank account">
          <Panel>
            <BankPicker
              banks={banks}
              value={form.bankName}
              onChange={(b) => edit({ bankName: b.name, bankCode: b.code })}
            />
            <TextField
              label="Account holder name"
              value={form.accountName}
              onChange={(v) => edit({ accountName: v })}
            />
            <TextField
              label="Account number"
              inputMode="numeric"
              hint="Double-check your account number. Incorrect details may delay payouts."
              value={form.accountNumber}
              onChange={(v) => edit({ accountNumber: v })}
            />
          </Panel>
        </Section>
      ) : null}

      {isDirty ? (
        <div style={{ marginBottom: 24 }}>
          <Button onClick={() => void save()} loading={busy}>
            Save payout method
          </Button>
        </div>
      ) : null}

      {settings.payout_method ? (
        <Section title="Remove payout method" subtitle="Payouts will pause until you add a new method.">
          <div>
            <Button variant="destructive" onClick={() => setConfirmRemove(true)}>
              Remove payout method
            </Button>
          </div>
        </Section>
      ) : null}

      <ConfirmDialog
        open={confirmRemove}
        onOpenChange={setConfirmRemove}
        title="Remove payout method"
        message="Remove this payout method? Payouts will stop until you add a new method. Pending earnings stay in your balance."
        confirmLabel="Remove"
        destructive
        onConfirm={() => {
          setConfirmRemove(false);
          if (password.current) void remove(password.current);
          else ask('remove', CONFIRM_REMOVE);
        }}
      />
      {notice ? (
        <Dialog
          open
          onOpenChange={(o) => {
            if (o) return;
            setNotice(null);
            if (!notice.warning) toPayments();
          }}
          title={notice.title}
          footer={
            notice.warning ? (
              <>
                <Button variant="secondary" onClick={toPayments}>
                  Go back
                </Button>
                <Button
                  onClick={() => {
                    setNotice(null);
                    void save();
                  }}
                >
                  Try again
                </Button>
              </>
            ) : (
              <Button onClick={toPayments}>OK</Button>
            )
          }
        >
          <p style={{ margin: 0, whiteSpace: 'pre-line' }}>{notice.text}</p>
        </Dialog>
      ) : null}
      {dialog}
    </div>
  );
}
