// Whoever is signed in edits their own name, phone, photo and password; the owner also changes the
// login e-mail after confirming a code sent to the new address.
import { useRef, useState } from 'react';
import { authAPI, staffSessionSchema } from '../../../../services/api/auth';
import { errorMessage } from '../../../../services/api/http';
import { sellerAPI, sellerSchema } from '../../../../services/api/seller';
import { staffAPI } from '../../../../services/api/staff';
import { storageAPI } from '../../../../services/api/storage';
import { LoginPhoneVerification } from '../../../../components/account/LoginPhoneVerification';
import { Button } from '../../../../components/ui/Button';
import { Dialog } from '../../../../components/ui/Dialog';
import { FormDialog } from './FormDialog';
import { PasswordField, TextField } from '../../../../components/ui/fields';
import { toast } from '../../../../components/ui/toastStore';
import { useAuthStore } from '../../../../stores/auth';
import { emailCodeError, newEmailError, passwordChangeError, uploadedUrlOf } from '../lib/account';

type Rec = Record<string, unknown>;
const rec = (v: unknown): Rec => (typeof v === 'object' && v !== null ? (v as Rec) : {});
const str = (v: unknown) => (typeof v === 'string' ? v : '');

/** Writes the signed-in person's own record and keeps the session's copy in step with the answer. */
async function saveOwnDetails(isStaff: boolean, body: Rec): Promise<void> {
  const store = useAuthStore.getState();
  if (isStaff) {
    const data = rec((await staffAPI.updateMyProfile(body)).data);
    store.setStaff(staffSessionSchema.parse(data.staff ?? data));
  } else {
    const data = rec((await sellerAPI.updateProfile(body)).data);
    store.setSeller(sellerSchema.parse(data.seller ?? data));
  }
}

function failure(err: unknown, fallback: string) {
  toast('Error', { description: errorMessage(err, fallback), tone: 'critical' });
}

function DetailsCard() {
  const isStaff = useAuthStore((s) => s.isStaff);
  const person = rec(useAuthStore((s) => (s.isStaff ? s.staff : s.seller)));
  const [first, setFirst] = useState(str(person.first_name));
  const [last, setLast] = useState(str(person.last_name));
  const [phone, setPhone] = useState(str(person.phone));
  const [changed, setChanged] = useState(false);
  const [saving, setSaving] = useState(false);
  const [emailOpen, setEmailOpen] = useState(false);
  const [photoOpen, setPhotoOpen] = useState(false);
  const [preview, setPreview] = useState<string | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const stored = str(rec(person.avatar).url) || null;
  const avatar = preview ?? stored;

  const edit = (set: (v: string) => void) => (v: string) => {
    set(v);
    setChanged(true);
  };

  const save = async () => {
    if (!changed || saving) return;
    setSaving(true);
    try {
      await saveOwnDetails(isStaff, {
        first_name: first.trim(),
        last_name: last.trim(),
        phone: phone.trim(),
      });
      setChanged(false);
      toast('Saved', { description: 'Your account details have been updated.', tone: 'success' });
    } catch (err) {
      failure(err, 'Failed to save changes.');
    } finally {
      setSaving(false);
    }
  };

  const upload = async (file: File) => {
    setPhotoOpen(false);
    const local = URL.createObjectURL(file);
    setPreview(local);
    try {
      const form = new FormData();
      form.append('file', file, 'avatar.jpg');
      const url = uploadedUrlOf((await storageAPI.upload(form, 'seller-assets')).data);
      if (!url) throw new Error('The upload answered no address');
      await saveOwnDetails(isStaff, { avatar: { url } });
    } catch (err) {
      failure(err, 'Failed to upload profile picture.');
    } finally {
      setPreview(null);
      URL.revokeObjectURL(local);
    }
  };

  const removePhoto = async () => {
    setPhotoOpen(false);
    try {
      await saveOwnDetails(isStaff, { avatar: { url: '' } });
    } catch (err) {
      failure(err, 'Failed to remove profile picture.');
    }
  };

  return (
    <section className="st-section td-card" data-padding="md" aria-labelledby="account-details-title">
      <div>
        <h2 id="account-details-title" style={{ margin: 0 }}>
          Account details
        </h2>
        <p className="st-row-sub" style={{ margin: 0 }}>
          Manage your personal information and login credentials.
        </p>
      </div>
      <button
        type="button"
        className="st-avatar"
        data-round="true"
        style={{ width: 64, height: 64, border: 0, cursor: 'pointer', fontSize: 24 }}
        aria-label="Profile photo"
        onClick={() => setPhotoOpen(true)}
      >
        {avatar ? <img src={avatar} alt="" /> : (first.trim().charAt(0) || 'U').toUpperCase()}
      </button>
      <input
        ref={fileInput}
        type="file"
        accept="image/*"
        hidden
        aria-hidden="true"
        tabIndex={-1}
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = '';
          if (file) void upload(file);
        }}
      />
      <form
        className="st-form"
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <div className="st-field-row">
          <TextField label="First name" value={first} onChange={edit(setFirst)} autoComplete="given-name" />
          <TextField label="Last name" value={last} onChange={edit(setLast)} autoComplete="family-name" />
        </div>
        <div className="st-field-row">
          <TextField
            label="Email"
            value={str(person.email)}
            onChange={() => undefined}
            readOnly
            hint={isStaff ? 'Contact your store owner to change your email address.' : undefined}
          />
          {isStaff ? null : (
            <span style={{ flex: 'none' }}>
              <Button variant="secondary" onClick={() => setEmailOpen(true)} aria-label="Change email">
                Change
              </Button>
            </span>
          )}
        </div>
        <TextField label="Phone" type="tel" value={phone} onChange={edit(setPhone)} autoComplete="tel" />
        <div>
          <Button type="submit" loading={saving}>
            Save
          </Button>
        </div>
      </form>
      <Dialog open={photoOpen} onOpenChange={setPhotoOpen} title="Profile photo">
        <div className="st-form">
          <Button onClick={() => fileInput.current?.click()}>
            {stored ? 'Change photo' : 'Upload photo'}
          </Button>
          {stored ? (
            <Button variant="destructive" onClick={() => void removePhoto()}>
              Remove photo
            </Button>
          ) : null}
        </div>
      </Dialog>
      {emailOpen ? <ChangeEmailDialog onClose={() => setEmailOpen(false)} /> : null}
      <LoginPhoneVerification
        onVerified={(verified) => {
          setPhone(verified);
          const store = useAuthStore.getState();
          if (store.isStaff && store.staff) store.setStaff({ ...store.staff, phone: verified });
          else if (store.seller) store.setSeller({ ...store.seller, phone: verified });
        }}
      />
    </section>
  );
}

function ChangePasswordDialog({ onClose }: { onClose: () => void }) {
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);

  const submit = async () => {
    const problem = passwordChangeError(current, next, confirmation);
    if (problem) return setError(problem);
    setSaving(true);
    setError('');
    try {
      const reply = rec(
        (await authAPI.changePassword({ current_password: current, new_password: next })).data,
      );
      // Other sessions end with the change; this one carries on with the token the answer brings.
      if (typeof reply.token === 'string') useAuthStore.getState().replaceToken(reply.token);
      onClose();
      toast('Password updated', { description: 'Your password has been changed.', tone: 'success' });
    } catch (err) {
      setError(errorMessage(err, 'Failed to change password. Please try again.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <FormDialog
      title="Change password"
      busy={saving}
      onClose={onClose}
      submitLabel="Update password"
      onSubmit={() => void submit()}
    >
      <PasswordField
        label="Current password"
        placeholder="Enter current password"
        value={current}
        onChange={setCurrent}
        autoComplete="current-password"
        autoFocus
      />
      <PasswordField
        label="New password"
        placeholder="At least 8 characters"
        value={next}
        onChange={setNext}
        autoComplete="new-password"
      />
      <PasswordField
        label="Confirm new password"
        placeholder="Re-enter new password"
        value={confirmation}
        onChange={setConfirmation}
        autoComplete="new-password"
      />
      {error ? (
        <p role="alert" style={{ margin: 0, color: '#B42318' }}>
          {error}
        </p>
      ) : null}
      <button type="submit" hidden />
    </FormDialog>
  );
}

function ChangeEmailDialog({ onClose }: { onClose: () => void }) {
  const currentEmail = useAuthStore((s) => s.seller?.email ?? '');
  const [step, setStep] = useState<'enter' | 'verify'>('enter');
  const [email, setEmail] = useState('');
  const [code, setCode] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const address = email.trim().toLowerCase();

  const send = async () => {
    const problem = newEmailError(email, currentEmail ?? '');
    if (problem) return setError(problem);
    setBusy(true);
    setError('');
    try {
      await sellerAPI.sendChangeEmailCode({ new_email: address });
      setStep('verify');
    } catch (err) {
      setError(errorMessage(err, 'Failed to send verification code. Please try again.'));
    } finally {
      setBusy(false);
    }
  };

  const verify = async () => {
    const problem = emailCodeError(code);
    if (problem) return setError(problem);
    setBusy(true);
    setError('');
    try {
      const data = rec((await sellerAPI.verifyChangeEmail({ new_email: address, code: code.trim() })).data);
      useAuthStore.getState().setSeller(sellerSchema.parse(data.seller ?? data));
      onClose();
      toast('Email updated', { description: 'Your login email has been changed.', tone: 'success' });
    } catch (err) {
      setError(errorMessage(err, 'Invalid or expired code. Please try again.'));
    } finally {
      setBusy(false);
    }
  };

  const enter = step === 'enter';
  return (
    <FormDialog
      title="Change login email"
      description={
        enter
          ? "We'll send a 6-digit code to your new email to confirm the change."
          : `Enter the 6-digit code we sent to ${address}`
      }
      busy={busy}
      onClose={onClose}
      submitLabel={enter ? 'Send code' : 'Verify & save'}
      onSubmit={() => void (enter ? send() : verify())}
      secondary={
        enter
          ? undefined
          : {
              label: 'Back',
              onClick: () => {
                setStep('enter');
                setCode('');
                setError('');
              },
            }
      }
    >
      {enter ? (
        <TextField
          label="New email"
          type="email"
          value={email}
          onChange={setEmail}
          autoComplete="email"
          autoFocus
        />
      ) : (
        <TextField
          label="Verification code"
          inputMode="numeric"
          maxLength={8}
          placeholder="123456"
          value={code}
          onChange={setCode}
          autoComplete="one-time-code"
          autoFocus
        />
      )}
      {error ? (
        <p role="alert" style={{ margin: 0, color: '#B42318' }}>
          {error}
        </p>
      ) : null}
      <button type="submit" hidden />
    </FormDialog>
  );
}

function SecurityCard() {
  const [open, setOpen] = useState(false);
  return (
    <section className="st-section td-card" data-padding="md" aria-labelledby="security-title">
      <div>
        <h2 id="security-title" style={{ margin: 0 }}>
          Security
        </h2>
        <p className="st-row-sub" style={{ margin: 0 }}>
          Manage your password and account security.
        </p>
      </div>
      <div className="st-field-row" style={{ alignItems: 'center' }}>
        <strong>Password</strong>
        <span style={{ flex: 'none' }}>
          <Button variant="secondary" onClick={() => setOpen(true)} aria-label="Change password">
            Change
          </Button>
        </span>
      </div>
      {open ? <ChangePasswordDialog onClose={() => setOpen(false)} /> : null}
    </section>
  );
}

export function MyAccountScreen() {
  return (
    <div>
      <DetailsCard />
      <SecurityCard />
    </div>
  );
}
