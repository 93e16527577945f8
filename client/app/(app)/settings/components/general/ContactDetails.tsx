// The store's contact e-mail and phone. A new e-mail is confirmed with a six-digit code sent to it.
import { useEffect, useState } from 'react';
import { errorMessage } from '../../../../../services/api/http';
import { sellerAPI, sellerSchema } from '../../../../../services/api/seller';
import { Button } from '../../../../../components/ui/Button';
import { CodeInput } from '../../../../../components/ui/CodeInput';
import { codeOf, emptyCode } from '../../../../../components/ui/codeEntry';
import { TextField } from '../../../../../components/ui/fields';
import { toast } from '../../../../../components/ui/toastStore';
import { useAuthStore } from '../../../../../stores/auth';
import { FormDialog } from '../FormDialog';
import { recOf, saveSellerProfile, textOf, useSellerFields } from '../saveSellerProfile';
import { Row, Rows, Section } from '../SettingsRows';

const RESEND_SECONDS = 60;

/** The e-mail customers see: the business one, else the login's. */
export function contactEmailOf(seller: Record<string, unknown>): string {
  return textOf(seller.business_email) || textOf(seller.email);
}

function useCountdown(): [number, () => void] {
  const [left, setLeft] = useState(0);
  useEffect(() => {
    if (left <= 0) return;
    const timer = setTimeout(() => setLeft((n) => n - 1), 1000);
    return () => clearTimeout(timer);
  }, [left]);
  return [left, () => setLeft(RESEND_SECONDS)];
}

function ContactDialog({ onClose }: { onClose: () => void }) {
  const seller = useSellerFields();
  const current = contactEmailOf(seller);
  const [email, setEmail] = useState(current);
  const [phone, setPhone] = useState(textOf(seller.phone));
  const [step, setStep] = useState<'edit' | 'code'>('edit');
  const [digits, setDigits] = useState(emptyCode);
  const [attempt, setAttempt] = useState(0);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [resendIn, startCountdown] = useCountdown();
  const address = email.trim().toLowerCase();
  const phoneChanged = phone.trim() !== textOf(seller.phone);

  const sendCode = async () => {
    setBusy(true);
    setError('');
    try {
      await sellerAPI.sendChangeEmailCode({ new_email: address });
      setStep('code');
      setDigits(emptyCode());
      startCountdown();
    } catch (err) {
      setError(errorMessage(err, 'Failed to send verification code'));
    } finally {
      setBusy(false);
    }
  };

  const savePhoneOnly = async () => {
    setBusy(true);
    try {
      await saveSellerProfile({ phone: phone.trim() });
      onClose();
    } catch {
      toast('Failed to update contact details. Please try again.', { tone: 'critical' });
    } finally {
      setBusy(false);
    }
  };

  const verify = async (code: string) => {
    if (busy) return;
    if (!/^\d{6}$/.test(code)) return setError('Please enter the full 6-digit code');
    setBusy(true);
    setError('');
    try {
      const data = recOf((await sellerAPI.verifyChangeEmail({ new_email: address, code })).data);
      const verified = sellerSchema.parse(data.seller ?? data);
      useAuthStore.getState().setSeller(verified);
      // The row shows the business e-mail first, so a separate one follows the confirmed address.
      const rest: Record<string, unknown> = {};
      if (phoneChanged) rest.phone = phone.trim();
      const business = textOf(recOf(verified).business_email);
      if (business && business.toLowerCase() !== address) rest.business_email = address;
      if (Object.keys(rest).length) await saveSellerProfile(rest);
      onClose();
    } catch (err) {
      setError(errorMessage(err, 'Verification failed. Please try again.'));
      setDigits(emptyCode());
      setAttempt((n) => n + 1);
    } finally {
      setBusy(false);
    }
  };

  if (step === 'code')
    return (
      <FormDialog
        title="Verify your email"
        description={`Enter the 6-digit code we sent to ${address}`}
        busy={busy}
        onClose={onClose}
        submitLabel="Verify"
        onSubmit={() => void verify(codeOf(digits))}
        secondary={{ label: 'Back', onClick: () => setStep('edit') }}
      >
        <CodeInput
          key={attempt}
          digits={digits}
          onChange={(next) => {
            setDigits(next);
            if (error) setError('');
          }}
          onComplete={(code) => void verify(code)}
          invalid={Boolean(error)}
          disabled={busy}
          autoFocus
        />
        {error ? (
          <p role="alert" style={{ margin: 0, color: '#B42318' }}>
            {error}
          </p>
        ) : null}
        <div>
          <Button variant="plain" disabled={resendIn > 0 || busy} onClick={() => void sendCode()}>
            {resendIn > 0 ? `Resend code in ${resendIn}s` : 'Resend code'}
          </Button>
        </div>
        <button type="submit" hidden />
      </FormDialog>
    );

  return (
    <FormDialog
      title="Store contact details"
      busy={busy}
      onClose={onClose}
      submitLabel="Save"
      submitDisabled={!email.trim()}
      onSubmit={() => void (address !== current.trim().toLowerCase() ? sendCode() : savePhoneOnly())}
    >
      <TextField label="Email" type="email" value={email} onChange={setEmail} autoComplete="email" />
      <TextField label="Phone" type="tel" value={phone} onChange={setPhone} autoComplete="tel" />
      {error ? (
        <p role="alert" style={{ margin: 0, color: '#B42318' }}>
          {error}
        </p>
      ) : null}
      <button type="submit" hidden />
    </FormDialog>
  );
}

export function ContactDetails() {
  const seller = useSellerFields();
  const [open, setOpen] = useState(false);
  const email = contactEmailOf(seller) || 'Not set';
  const phone = textOf(seller.phone);
  return (
    <Section
      title="Store contact details"
      subtitle="Tendora and your customers will use this information to contact you."
    >
      <Rows>
        <Row
          title="Email / Phone"
          sub={phone ? `${email} · ${phone}` : email}
          onClick={() => setOpen(true)}
        />
      </Rows>
      {open ? <ContactDialog onClose={() => setOpen(false)} /> : null}
    </Section>
  );
}
