import { useEffect, useState } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import { AuthFrame } from '@/components/auth/AuthFrame';
import { CodeStep, NameFields, NewPasswordFields } from '@/components/auth/fields';
import { useAuthRequest, useCountdown } from '@/components/auth/hooks';
import {
  INVITE_END_SCREENS,
  inviteEnd,
  isInviteToken,
  roleLabel,
  staffAccountError,
  type InviteEnd,
} from '@/components/auth/lib/invite';
import { Button } from '@/components/ui/Button';
import { codeOf, emptyCode } from '@/components/ui/codeEntry';
import { Spinner } from '@/components/ui/Spinner';
import { TextField } from '@/components/ui/fields';
import { authAPI } from '@/services/api/auth';
import { staffAPI, type InviteInfo } from '@/services/api/staff';
import { useAuthStore } from '@/stores/auth';

const RESEND_SECONDS = 60;
const REDIRECT_MS = 1500;

type Phase =
  | { kind: 'loading' }
  | { kind: 'end'; end: InviteEnd }
  | { kind: 'join' | 'verify' | 'account'; info: InviteInfo }
  | { kind: 'welcome'; storeName: string };

type Busy = 'send' | 'verify' | 'accept';

export default function InviteScreen() {
  const { token } = useParams();
  const navigate = useNavigate();
  const loginAsStaff = useAuthStore((s) => s.loginAsStaff);
  const { busy, message, fail, run, drop } = useAuthRequest<Busy>();
  const countdown = useCountdown();

  const [phase, setPhase] = useState<Phase>(() =>
    isInviteToken(token) ? { kind: 'loading' } : { kind: 'end', end: 'notFound' },
  );
  const [digits, setDigits] = useState(emptyCode);
  const [firstName, setFirstName] = useState('');
  const [lastName, setLastName] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');

  useEffect(() => {
    if (!isInviteToken(token)) return;
    let live = true;
    staffAPI.getInviteInfo(token).then(
      (res) => {
        if (!live) return;
        const end = inviteEnd(res.data);
        setPhase(end ? { kind: 'end', end } : { kind: 'join', info: res.data });
      },
      () => {
        if (live) setPhase({ kind: 'end', end: 'notFound' });
      },
    );
    return () => {
      live = false;
    };
  }, [token]);

  useEffect(() => {
    if (phase.kind !== 'welcome') return;
    const timer = setTimeout(() => void navigate('/', { replace: true }), REDIRECT_MS);
    return () => clearTimeout(timer);
  }, [phase.kind, navigate]);

  if (phase.kind === 'loading') {
    return (
      <AuthFrame title={['Join', 'store']}>
        <div className="auth-status" role="status">
          <Spinner size="lg" label={null} />
          <span>Loading invitation...</span>
        </div>
      </AuthFrame>
    );
  }

  if (phase.kind === 'end') {
    const screen = INVITE_END_SCREENS[phase.end];
    return (
      <AuthFrame title={screen.title} onSubmit={() => void navigate('/login')}>
        <div className="auth-status">
          <span
            className="auth-status-icon"
            data-tone={phase.end === 'accepted' ? 'success' : 'critical'}
            aria-hidden="true"
          >
            {phase.end === 'accepted' ? '✓' : '!'}
          </span>
          <p className="td-text" data-variant="bodyLg">
            {screen.message}
          </p>
        </div>
        <Button type="submit" size="lg" fullWidth>
          Go to sign in
        </Button>
      </AuthFrame>
    );
  }

  if (phase.kind === 'welcome') {
    return (
      <AuthFrame title={['Welcome to', phase.storeName]}>
        <div className="auth-status" role="status">
          <span className="auth-status-icon" aria-hidden="true">
            ✓
          </span>
          <span>Redirecting to the dashboard...</span>
          <Spinner label={null} />
        </div>
      </AuthFrame>
    );
  }

  const info = phase.info;
  const inviteToken = token ?? '';
  const email = info.email ?? '';
  const storeName = info.store_name || 'store';

  function sendCode(next: 'verify' | null) {
    void run(
      'send',
      () => authAPI.sendVerificationCode({ email }),
      () => {
        countdown.start(RESEND_SECONDS);
        setDigits(emptyCode());
        if (next) setPhase({ kind: next, info });
      },
      'Failed to send verification code',
    );
  }

  function verify(code: string) {
    if (code.length !== 6 || busy === 'verify') return;
    void run(
      'verify',
      async () => {
        try {
          return await authAPI.verifyEmail({ email, code });
        } catch (err) {
          setDigits(emptyCode());
          throw err;
        }
      },
      () => setPhase({ kind: 'account', info }),
      'Invalid verification code',
    );
  }

  function accept() {
    const problem = staffAccountError({ firstName, lastName, password, confirmPassword: confirm });
    if (problem) {
      fail(problem);
      return;
    }
    void run(
      'accept',
      async () =>
        (
          await staffAPI.acceptInvite(inviteToken, {
            first_name: firstName.trim(),
            last_name: lastName.trim(),
            password,
          })
        ).data,
      async (reply) => {
        await loginAsStaff(reply.token ?? '', reply.staff, reply.seller, reply.device_code);
        setPhase({ kind: 'welcome', storeName: reply.seller?.store_name || info.store_name || 'your store' });
      },
      'Failed to create account',
    );
  }

  function back() {
    drop();
    if (phase.kind === 'verify') {
      setDigits(emptyCode());
      setPhase({ kind: 'join', info });
    } else if (phase.kind === 'account') setPhase({ kind: 'verify', info });
  }

  if (phase.kind === 'join') {
    return (
      <AuthFrame
        title={[`Join ${storeName}`, 'Verify your email to get started']}
        onSubmit={() => sendCode('verify')}
        message={message}
      >
        {info.store_logo?.url ? <img className="auth-store-logo" src={info.store_logo.url} alt="" /> : null}
        <p className="auth-meta">
          You&apos;ve been invited as <strong>{roleLabel(info.role)}</strong>
        </p>
        <TextField label="Email" value={email} onChange={() => undefined} readOnly />
        <Button type="submit" size="lg" fullWidth loading={busy === 'send'}>
          Send verification code
        </Button>
      </AuthFrame>
    );
  }

  if (phase.kind === 'verify') {
    return (
      <AuthFrame
        title={['Verify your', 'email']}
        subtitle={`We sent a code to ${email}`}
        onBack={back}
        onSubmit={() => verify(codeOf(digits))}
        message={message}
      >
        <CodeStep
          digits={digits}
          onDigits={setDigits}
          onVerify={verify}
          busy={busy}
          secondsLeft={countdown.secondsLeft}
          onResend={() => sendCode(null)}
        />
      </AuthFrame>
    );
  }

  return (
    <AuthFrame
      title={['Create your', 'account']}
      subtitle="Set up your staff account to get started"
      onBack={back}
      onSubmit={accept}
      message={message}
    >
      <NameFields
        firstName={firstName}
        lastName={lastName}
        onFirstName={setFirstName}
        onLastName={setLastName}
      />
      <NewPasswordFields
        password={password}
        confirm={confirm}
        onPassword={setPassword}
        onConfirm={setConfirm}
      />
      <Button type="submit" size="lg" fullWidth loading={busy === 'accept'}>
        Create account
      </Button>
    </AuthFrame>
  );
}
