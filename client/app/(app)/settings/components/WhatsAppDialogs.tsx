// The dialogs of the WhatsApp numbers screen: adding a number with its code, renaming, choosing alerts.
import { useEffect, useState } from 'react';
import { Button } from '../../../../components/ui/Button';
import { CodeInput } from '../../../../components/ui/CodeInput';
import { codeOf, emptyCode, isCodeComplete } from '../../../../components/ui/codeEntry';
import { Switch } from '../../../../components/ui/controls';
import { Dialog } from '../../../../components/ui/Dialog';
import { TextField } from '../../../../components/ui/fields';
import { toast } from '../../../../components/ui/toastStore';
import {
  actionFailure,
  addFailure,
  digitCount,
  displayPhone,
  INVALID_PHONE,
  MAX_LABEL,
  RESEND_SECONDS,
  roleAlerts,
  roleInfo,
  ROLES,
  startingAlerts,
  toggleAlert,
  type CatalogueAlert,
  type RecipientRole,
  type WhatsAppRecipient,
} from '../../../../services/notifications/whatsappRecipients';
import { useWhatsAppRecipientsStore } from '../../../../stores/whatsappRecipients';

const store = useWhatsAppRecipientsStore.getState;
const critical = (text: string) => toast(text, { tone: 'critical' });

/** Seconds left before another code may be asked for; restarts at 30 on `restart()`. */
function useCountdown(start: number): { left: number; restart: () => void } {
  const [left, setLeft] = useState(start);
  useEffect(() => {
    if (left <= 0) return;
    const t = setTimeout(() => setLeft((n) => n - 1), 1000);
    return () => clearTimeout(t);
  }, [left]);
  return { left, restart: () => setLeft(RESEND_SECONDS) };
}

function RoleChips({ value, onChange }: { value: string; onChange: (role: RecipientRole) => void }) {
  return (
    <div className="st-chips" role="group" aria-label="Role">
      {ROLES.map((r) => (
        <button
          key={r.value}
          type="button"
          className="st-chip"
          aria-pressed={value === r.value}
          onClick={() => onChange(r.value)}
        >
          {r.label}
        </button>
      ))}
    </div>
  );
}

interface CodeStepProps {
  id: string;
  phone: string;
  countdown: boolean;
  onChangeNumber?: () => void;
  onDone: () => void;
}

function CodeStep({ id, phone, countdown, onChangeNumber, onDone }: CodeStepProps) {
  const [digits, setDigits] = useState(emptyCode);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const timer = useCountdown(countdown ? RESEND_SECONDS : 0);

  const verify = async () => {
    if (!isCodeComplete(digits) || busy) return;
    setBusy(true);
    setError('');
    try {
      if (await store().verify(id, codeOf(digits))) {
        toast('Number verified!', { tone: 'success' });
        onDone();
        return;
      }
      setError('Incorrect code. Please try again.');
    } catch (err) {
      critical(actionFailure(err, 'Failed to verify WhatsApp recipient'));
    } finally {
      setBusy(false);
    }
  };

  const resend = async () => {
    try {
      await store().resend(id);
      timer.restart();
      toast('Code sent.', { tone: 'success' });
    } catch (err) {
      critical(actionFailure(err, 'Failed to resend WhatsApp code'));
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(o) => !o && !busy && onDone()}
      title="Verify number"
      description={`We sent a 6-digit code to ${displayPhone(phone)}. It expires in 5 minutes. Verifying enables supported WhatsApp alerts by default; you can opt out anytime in notification settings.`}
      footer={
        <>
          {onChangeNumber ? (
            <Button variant="secondary" onClick={onChangeNumber} disabled={busy}>
              Change number
            </Button>
          ) : null}
          <Button onClick={() => void verify()} disabled={!isCodeComplete(digits)} loading={busy}>
            Verify
          </Button>
        </>
      }
    >
      <form
        className="st-form"
        onSubmit={(e) => {
          e.preventDefault();
          void verify();
        }}
      >
        <CodeInput
          digits={digits}
          onChange={(d) => {
            setDigits(d);
            setError('');
          }}
          label="Verification code"
          invalid={Boolean(error)}
          autoFocus
        />
        {error ? (
          <p role="alert" className="td-field-error">
            {error}
          </p>
        ) : null}
        <div>
          <Button variant="plain" size="sm" disabled={timer.left > 0} onClick={() => void resend()}>
            {timer.left > 0 ? `Resend code in ${timer.left}s` : 'Resend code'}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}

/** Opens at the code step for a number already added, or at phone entry for a new one. */
export function AddNumberDialog({
  pending,
  onClose,
}: {
  pending: { id: string; phone: string; countdown: boolean } | null;
  onClose: () => void;
}) {
  const [phone, setPhone] = useState('');
  const [label, setLabel] = useState('');
  const [role, setRole] = useState<RecipientRole>('owner');
  const [phoneError, setPhoneError] = useState('');
  const [busy, setBusy] = useState(false);
  const [code, setCode] = useState(pending);

  if (code)
    return (
      <CodeStep
        id={code.id}
        phone={code.phone}
        countdown={code.countdown}
        onChangeNumber={pending ? undefined : () => setCode(null)}
        onDone={onClose}
      />
    );

  const send = async () => {
    if (busy) return;
    if (digitCount(phone) < 7) {
      setPhoneError(INVALID_PHONE);
      return;
    }
    setBusy(true);
    setPhoneError('');
    try {
      const trimmed = label.trim();
      const answer = await store().add({ phone, role, ...(trimmed ? { label: trimmed } : {}) });
      if (answer.status === 'already_verified') {
        toast('This number is already verified.');
        onClose();
        return;
      }
      if (answer.recipient_id) setCode({ id: answer.recipient_id, phone, countdown: true });
    } catch (err) {
      const failure = addFailure(err, 'Failed to add WhatsApp recipient');
      if (failure.kind === 'phone') setPhoneError(failure.text);
      else {
        critical(failure.text);
        if (failure.kind === 'not_configured') onClose();
      }
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(o) => !o && !busy && onClose()}
      title="Add WhatsApp number"
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button onClick={() => void send()} loading={busy}>
            Send verification code
          </Button>
        </>
      }
    >
      <form
        className="st-form"
        onSubmit={(e) => {
          e.preventDefault();
          void send();
        }}
      >
        <TextField
          label="Phone number"
          hint="With country code, e.g. +254 712 345 678"
          type="tel"
          autoComplete="tel"
          value={phone}
          onChange={(v) => {
            setPhone(v);
            setPhoneError('');
          }}
          error={phoneError || undefined}
          autoFocus
        />
        <TextField
          label="Label"
          placeholder="Personal, Ops line"
          maxLength={MAX_LABEL}
          value={label}
          onChange={setLabel}
        />
        <div>
          <p className="td-label" style={{ margin: 0 }}>
            Role
          </p>
          <RoleChips value={role} onChange={setRole} />
        </div>
        <p className="st-row-sub" style={{ margin: 0 }}>
          After you verify this number, supported WhatsApp alerts will be enabled by default, including order
          updates, summaries, and seller tips. You can turn them off anytime in Settings → Notifications.
        </p>
      </form>
    </Dialog>
  );
}

export function RenameDialog({ recipient, onClose }: { recipient: WhatsAppRecipient; onClose: () => void }) {
  const [label, setLabel] = useState(recipient.label ?? '');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  const save = async () => {
    const trimmed = label.trim();
    if (trimmed.length > MAX_LABEL) {
      setError('Label must be 40 characters or less.');
      return;
    }
    setBusy(true);
    try {
      await store().patch(recipient.id, { label: trimmed });
      toast('Label updated.', { tone: 'success' });
      onClose();
    } catch (err) {
      critical(actionFailure(err, 'Failed to update WhatsApp recipient'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(o) => !o && !busy && onClose()}
      title="Rename number"
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button onClick={() => void save()} loading={busy}>
            Save
          </Button>
        </>
      }
    >
      <form
        className="st-form"
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <TextField
          label="Label"
          value={label}
          onChange={(v) => {
            setLabel(v);
            setError('');
          }}
          error={error || undefined}
          autoFocus
        />
      </form>
    </Dialog>
  );
}

export function AlertsDialog({
  recipient,
  catalogue,
  onClose,
}: {
  recipient: WhatsAppRecipient;
  catalogue: CatalogueAlert[] | null;
  onClose: () => void;
}) {
  const [role, setRole] = useState<RecipientRole>(recipient.role ?? 'owner');
  const [custom, setCustom] = useState(Boolean(recipient.custom_events && recipient.events));
  const [chosen, setChosen] = useState<string[] | null>(() =>
    catalogue ? startingAlerts(recipient, catalogue) : null,
  );
  const [busy, setBusy] = useState(false);
  // The catalogue may arrive after the dialog opened.
  const list = chosen ?? (catalogue ? startingAlerts(recipient, catalogue) : []);

  const pickRole = (next: RecipientRole) => {
    setRole(next);
    if (!custom && catalogue) setChosen(roleAlerts(next, catalogue));
  };
  const toggle = (key: string, on: boolean) => {
    setCustom(true);
    setChosen(toggleAlert(list, key, on));
  };

  const save = async () => {
    setBusy(true);
    try {
      await store().patch(recipient.id, custom ? { role, events: list } : { role, reset_events: true });
      toast('Alerts updated.', { tone: 'success' });
      onClose();
    } catch (err) {
      critical(actionFailure(err, 'Failed to update WhatsApp recipient'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(o) => !o && !busy && onClose()}
      title={`Alerts for ${recipient.label?.trim() ? recipient.label : 'this number'}`}
      description="Each WhatsApp message is billed, so only send what this person needs."
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button onClick={() => void save()} loading={busy}>
            Save
          </Button>
        </>
      }
    >
      <div className="st-form">
        <RoleChips value={role} onChange={pickRole} />
        {custom ? (
          <div className="st-field-row" style={{ alignItems: 'center' }}>
            <p className="st-row-sub" style={{ margin: 0 }}>
              Custom selection
            </p>
            <Button
              variant="plain"
              size="sm"
              onClick={() => {
                setCustom(false);
                if (catalogue) setChosen(roleAlerts(role, catalogue));
              }}
            >
              Reset to role default
            </Button>
          </div>
        ) : (
          <p className="st-row-sub" style={{ margin: 0 }}>
            Role default: {roleInfo(role).description}
          </p>
        )}
        {catalogue ? (
          <div className="st-perms">
            {catalogue.map((a) => (
              <Switch
                key={a.key}
                label={a.label}
                checked={list.includes(a.key)}
                onChange={(on) => toggle(a.key, on)}
              />
            ))}
          </div>
        ) : (
          <p className="st-row-sub">Loading alerts…</p>
        )}
        <p className="st-row-sub" style={{ margin: 0 }}>
          Alerts you turned off in Notification settings are not sent to any number.
        </p>
      </div>
    </Dialog>
  );
}
