import { useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { backInApp, hasInAppHistory } from '@/components/shell/backInApp';
import { AuthFrame } from '@/components/auth/AuthFrame';
import { ServerAddress } from '@/components/auth/ServerAddress';
import { CodeStep, EmailField } from '@/components/auth/fields';
import { useAuthRequest, useCountdown } from '@/components/auth/hooks';
import {
  CHALLENGE_EXPIRED,
  channelLabel,
  codeSentSubtitle,
  countdownLabel,
  isChallengeExpired,
  parseCodeDispatch,
  validateLoginChallenge,
  type CodeDispatch,
  type LoginChallenge,
} from '@/components/auth/lib/challenge';
import { emailError } from '@/components/auth/lib/validators';
import { Button } from '@/components/ui/Button';
import { codeOf, emptyCode } from '@/components/ui/codeEntry';
import { RadioGroup } from '@/components/ui/controls';
import { PasswordField } from '@/components/ui/fields';
import { signInErrorMessage } from '@/components/auth/lib/errors';
import { serviceHost } from '@/services/config';
import { authAPI } from '@/services/api/auth';
import { useAuthStore } from '@/stores/auth';

type Step = 0 | 1 | 2;
type Busy = 'login' | 'send' | 'verify';

export default function LoginScreen() {
  const navigate = useNavigate();
  const login = useAuthStore((s) => s.login);
  const completeLogin = useAuthStore((s) => s.completeLogin);
  const { busy, message, setMessage, fail, run, drop } = useAuthRequest<Busy>();
  const countdown = useCountdown();

  const [step, setStep] = useState<Step>(0);
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [fieldError, setFieldError] = useState<string | null>(null);
  const [challenge, setChallenge] = useState<LoginChallenge | null>(null);
  const [channel, setChannel] = useState('email');
  const [sent, setSent] = useState<CodeDispatch | null>(null);
  const [digits, setDigits] = useState(emptyCode);

  const codeShown = sent !== null && sent.channel === channel;

  function forgetCode() {
    setSent(null);
    setDigits(emptyCode());
  }

  function back() {
    drop();
    setFieldError(null);
    if (step === 2) {
      setChallenge(null);
      forgetCode();
      countdown.reset();
      setChannel('email');
      setStep(1);
    } else if (step === 1) {
      setPassword('');
      setStep(0);
    } else {
      backInApp(navigate, '/login');
    }
  }

  function continueWithEmail() {
    const error = emailError(email);
    setFieldError(error);
    if (!error) {
      setMessage(null);
      setStep(1);
    }
  }

  function signIn() {
    if (!password) {
      setFieldError('Password is required');
      return;
    }
    setFieldError(null);
    void run(
      'login',
      async () => validateLoginChallenge(await login(email.trim(), password)),
      (c) => {
        setChallenge(c);
        setChannel('email');
        forgetCode();
        countdown.reset();
        setStep(2);
      },
      (err) => signInErrorMessage(err, 'Login failed. Please try again.', serviceHost()),
    );
  }

  function sendCode() {
    if (!challenge) return;
    if (isChallengeExpired(challenge)) {
      fail(CHALLENGE_EXPIRED);
      return;
    }
    const requested = channel;
    void run(
      'send',
      async () =>
        parseCodeDispatch(
          (await authAPI.sendLoginCode({ challenge_id: challenge.challenge_id, channel: requested })).data,
          requested,
        ),
      (d) => {
        setSent(d);
        setDigits(emptyCode());
        countdown.start(d.resend_after_seconds);
      },
      'Failed to send verification code. Try email instead if WhatsApp is unavailable.',
    );
  }

  function verify(code: string) {
    if (!challenge || !codeShown || code.length !== 6 || busy === 'verify') return;
    void run(
      'verify',
      async () => (await authAPI.verifyLoginCode({ challenge_id: challenge.challenge_id, code })).data,
      async (reply) => {
        // The session gate leaves the sign-in screens once the session is open.
        await completeLogin(reply);
      },
      'Invalid verification code',
    ).then(() => {
      if (!useAuthStore.getState().isAuthenticated) setDigits(emptyCode());
    });
  }

  function chooseChannel(next: string) {
    setChannel(next);
    setMessage(null);
    if (sent && sent.channel !== next) forgetCode();
  }

  const canLeave = hasInAppHistory();
  const progress = { value: step + 1, max: 3 };

  if (step === 0) {
    return (
      <AuthFrame
        title={['Welcome', 'back']}
        subtitle="Enter your email to continue"
        onBack={canLeave ? back : undefined}
        progress={progress}
        onSubmit={continueWithEmail}
        footer={
          <>
            <p className="auth-links">
              New to Tendora?{' '}
              <Link className="td-link" to="/register">
                Create an account
              </Link>
            </p>
            <ServerAddress />
          </>
        }
      >
        <EmailField
          value={email}
          onChange={(v) => {
            setEmail(v);
            setFieldError(null);
          }}
          error={fieldError}
        />
        <Button type="submit" size="lg" fullWidth>
          Continue
        </Button>
      </AuthFrame>
    );
  }

  if (step === 1) {
    return (
      <AuthFrame
        title={['Enter your', 'password']}
        subtitle={`Signing in as ${email.trim()}`}
        onBack={back}
        progress={progress}
        onSubmit={signIn}
        message={message}
        footer={
          <p className="auth-links">
            <Link className="td-link" to="/forgot-password">
              Forgot password?
            </Link>
          </p>
        }
      >
        <PasswordField
          label="Password"
          autoFocus
          value={password}
          onChange={(v) => {
            setPassword(v);
            setFieldError(null);
          }}
          error={fieldError}
        />
        <Button type="submit" size="lg" fullWidth loading={busy === 'login'}>
          Sign In
        </Button>
      </AuthFrame>
    );
  }

  const destinations = challenge?.destinations ?? [];
  return (
    <AuthFrame
      title={codeShown ? ['Enter your', 'login code'] : ['Choose how to', 'receive your code']}
      subtitle={
        codeShown ? codeSentSubtitle(sent) : 'Choose a delivery method, then send your verification code.'
      }
      onBack={back}
      progress={progress}
      onSubmit={() => (codeShown ? verify(codeOf(digits)) : sendCode())}
      message={message}
    >
      <RadioGroup
        label="Delivery method"
        card
        value={channel}
        onChange={chooseChannel}
        disabled={busy !== null}
        options={destinations.map((d) => ({
          value: d.channel,
          label: channelLabel(d.channel),
          description: d.masked,
        }))}
      />
      {codeShown ? (
        <CodeStep
          label="Login code"
          digits={digits}
          onDigits={setDigits}
          onVerify={verify}
          busy={busy}
          secondsLeft={countdown.secondsLeft}
          onResend={sendCode}
        />
      ) : (
        <Button
          type="submit"
          size="lg"
          fullWidth
          loading={busy === 'send'}
          disabled={countdown.secondsLeft > 0}
        >
          {countdownLabel('Send code', countdown.secondsLeft)}
        </Button>
      )}
    </AuthFrame>
  );
}
