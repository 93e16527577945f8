import { useCallback, useEffect, useRef, useState } from 'react';
import { useCountdown } from '../auth/hooks';
import { countdownLabel, parseCodeDispatch } from '../auth/lib/challenge';
import { authErrorMessage } from '../auth/lib/errors';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { Badge, Card, Notice, SkeletonText } from '../ui/display';
import { PasswordField, PhoneField, TextField } from '../ui/fields';
import { Text } from '../ui/Text';
import { authAPI } from '@/services/api/auth';
import { useAuthStore } from '@/stores/auth';
import {
  LOGIN_PHONE_FALLBACK,
  phoneCodeInput,
  readLoginPhoneStatus,
  type LoginPhoneView,
} from './loginPhone';

type Load = { kind: 'loading' } | { kind: 'failed' } | { kind: 'ready'; status: LoginPhoneView };

/** The owner's WhatsApp number as a second channel for login codes, inside the personal account settings. */
export function LoginPhoneVerification({ onVerified }: { onVerified?: (phone: string) => void } = {}) {
  const [load, setLoad] = useState<Load>({ kind: 'loading' });
  const [notice, setNotice] = useState<string | null>(null);
  const [open, setOpen] = useState(false);
  const [phone, setPhone] = useState('');
  const [password, setPassword] = useState('');
  const [code, setCode] = useState('');
  const [dispatch, setDispatch] = useState<{ challengeId: string; masked: string } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState<null | 'load' | 'send' | 'verify' | 'remove'>(null);
  const countdown = useCountdown();
  const busyRef = useRef(false);
  const generation = useRef(0);

  useEffect(() => {
    const ref = generation;
    return () => {
      ref.current += 1;
    };
  }, []);

  // One request at a time; a reply counts only while the section is shown and the session is the same.
  const request = useCallback(async function <T>(
    kind: 'load' | 'send' | 'verify' | 'remove',
    call: () => Promise<T>,
  ) {
    if (busyRef.current) return { ok: false as const, error: null };
    busyRef.current = true;
    const gen = generation.current;
    const token = useAuthStore.getState().token;
    const current = () => gen === generation.current && useAuthStore.getState().token === token;
    setBusy(kind);
    try {
      const value = await call();
      return current() ? { ok: true as const, value } : { ok: false as const, error: null };
    } catch (err) {
      return { ok: false as const, error: current() ? err : null };
    } finally {
      busyRef.current = false;
      if (current()) setBusy(null);
    }
  }, []);

  const retryLoading = useCallback(async () => {
    setLoad({ kind: 'loading' });
    const result = await request('load', () => authAPI.loginPhoneStatus());
    if (result.ok) setLoad({ kind: 'ready', status: readLoginPhoneStatus(result.value.data) });
    else if (result.error !== null) setLoad({ kind: 'failed' });
  }, [request]);

  useEffect(() => {
    // The first read comes with the section; no other request can run before its buttons appear.
    let live = true;
    const token = useAuthStore.getState().token;
    const current = () => live && useAuthStore.getState().token === token;
    authAPI.loginPhoneStatus().then(
      (res) => {
        if (current()) setLoad({ kind: 'ready', status: readLoginPhoneStatus(res.data) });
      },
      () => {
        if (current()) setLoad({ kind: 'failed' });
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const status = load.kind === 'ready' ? load.status : null;
  const verified = status?.verifiedPhone ?? null;

  function openDialog() {
    setPhone(verified ?? status?.phone ?? '');
    setPassword('');
    setCode('');
    setDispatch(null);
    setError(null);
    countdown.reset();
    setNotice(null);
    setOpen(true);
  }

  async function sendCode() {
    if (!password) {
      setError(
        dispatch
          ? 'Need another code? Re-enter your password to resend.'
          : 'Enter your current password to verify a login number.',
      );
      return;
    }
    setError(null);
    const result = await request('send', () =>
      authAPI.sendPhoneCode({ phone: phone.trim(), current_password: password }),
    );
    if (result.ok) {
      const reply = result.value.data as unknown;
      const d = parseCodeDispatch(reply, 'whatsapp');
      const challengeId =
        typeof reply === 'object' &&
        reply !== null &&
        typeof (reply as { challenge_id?: unknown }).challenge_id === 'string'
          ? (reply as { challenge_id: string }).challenge_id
          : '';
      setDispatch({ challengeId, masked: d.masked });
      setPassword('');
      setCode('');
      countdown.start(d.resend_after_seconds);
    } else if (result.error !== null) setError(authErrorMessage(result.error, LOGIN_PHONE_FALLBACK));
  }

  async function confirmNumber() {
    if (!dispatch || code.length !== 6) return;
    setError(null);
    const result = await request('verify', () =>
      authAPI.verifyPhoneCode({ challenge_id: dispatch.challengeId, code }),
    );
    if (result.ok) {
      const saved = readLoginPhoneStatus(result.value.data);
      setLoad({ kind: 'ready', status: saved });
      // Reported only once the service has saved the number.
      if (saved.verifiedPhone) onVerified?.(saved.verifiedPhone);
      setOpen(false);
      setNotice('WhatsApp login enabled.');
    } else if (result.error !== null) setError(authErrorMessage(result.error, LOGIN_PHONE_FALLBACK));
  }

  async function remove() {
    if (!password) {
      setError('Enter your current password to remove login verification.');
      return;
    }
    setError(null);
    const result = await request('remove', () => authAPI.removeLoginPhone({ current_password: password }));
    if (result.ok) {
      setLoad({ kind: 'ready', status: readLoginPhoneStatus(result.value.data) });
      setOpen(false);
      setNotice('WhatsApp login removed. Use email to sign in.');
    } else if (result.error !== null) setError(authErrorMessage(result.error, LOGIN_PHONE_FALLBACK));
  }

  const sendLabel =
    countdown.secondsLeft > 0
      ? countdownLabel('Send again', countdown.secondsLeft)
      : dispatch
        ? 'Resend WhatsApp code'
        : 'Verify via WhatsApp';

  return (
    <Card
      title="WhatsApp login"
      subtitle="Receive login codes on WhatsApp as well as by email."
      actions={
        status ? (
          <Button
            variant="secondary"
            size="sm"
            onClick={openDialog}
            disabled={!verified && !status.whatsappAvailable}
          >
            {verified ? 'Manage' : 'Set up'}
          </Button>
        ) : null
      }
    >
      {load.kind === 'loading' ? <SkeletonText lines={2} /> : null}
      {load.kind === 'failed' ? (
        <Notice
          tone="critical"
          action={
            <Button variant="plain" size="sm" onClick={() => void retryLoading()} loading={busy === 'load'}>
              Retry loading
            </Button>
          }
        >
          Could not load login phone settings.
        </Notice>
      ) : null}
      {status ? (
        <div style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
          <div style={{ display: 'flex', alignItems: 'center', gap: 12, flexWrap: 'wrap' }}>
            {verified ? <Text variant="bodyLg">{verified}</Text> : null}
            {verified ? (
              <Badge tone="success" shape="pill">
                Verified
              </Badge>
            ) : (
              <Badge tone="neutral" shape="pill">
                Not set up
              </Badge>
            )}
          </div>
          {!status.whatsappAvailable ? (
            <Notice tone="warning">
              WhatsApp delivery is temporarily unavailable. Email login codes remain available.
            </Notice>
          ) : null}
        </div>
      ) : null}
      {notice ? (
        <div style={{ marginTop: 12 }}>
          <Notice tone="success">{notice}</Notice>
        </div>
      ) : null}

      <Dialog
        open={open}
        onOpenChange={(next) => {
          if (!next) generation.current += 1;
          if (!next) busyRef.current = false;
          if (!next) setBusy(null);
          setOpen(next);
        }}
        title={verified ? 'Manage your login number' : 'Set up WhatsApp'}
      >
        <PhoneField
          label="Personal WhatsApp number"
          value={phone}
          onChange={setPhone}
          placeholder="+254 712 345 678"
          hint={
            verified
              ? 'Your verified number stays active until its replacement is confirmed.'
              : 'Include your country code, for example +254. We will send a code to verify this number.'
          }
        />
        <PasswordField
          label="Current password"
          value={password}
          onChange={setPassword}
          hint={dispatch ? 'Need another code? Re-enter your password to resend.' : undefined}
        />
        <Button
          variant="secondary"
          loading={busy === 'send'}
          disabled={countdown.secondsLeft > 0 || busy !== null || phone.trim() === ''}
          onClick={() => void sendCode()}
        >
          {sendLabel}
        </Button>
        {dispatch ? (
          <>
            <Notice tone="info">Verification code sent via WhatsApp to {dispatch.masked}</Notice>
            <TextField
              label="Verification code"
              inputMode="numeric"
              autoComplete="one-time-code"
              value={code}
              onChange={(v) => setCode(phoneCodeInput(v))}
            />
            <Button
              loading={busy === 'verify'}
              disabled={code.length !== 6 || busy !== null}
              onClick={() => void confirmNumber()}
            >
              Confirm number
            </Button>
          </>
        ) : null}
        {verified ? (
          <Button
            variant="destructive"
            loading={busy === 'remove'}
            disabled={busy !== null}
            onClick={() => void remove()}
          >
            Remove WhatsApp login verification
          </Button>
        ) : null}
        {error ? <Notice tone="critical">{error}</Notice> : null}
      </Dialog>
    </Card>
  );
}
