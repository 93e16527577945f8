import { useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { AuthFrame } from '@/components/auth/AuthFrame';
import { useAttemptGuard } from '@/components/auth/hooks';
import { authErrorMessage } from '@/components/auth/lib/errors';
import { emailError } from '@/components/auth/lib/validators';
import { Button } from '@/components/ui/Button';
import { TextField } from '@/components/ui/fields';
import { authAPI } from '@/services/api/auth';

export default function ForgotPasswordScreen() {
  const navigate = useNavigate();
  const guard = useAttemptGuard();
  const [email, setEmail] = useState('');
  const [fieldError, setFieldError] = useState<string | null>(null);
  const [message, setMessage] = useState<{ tone: 'critical' | 'success'; text: string } | null>(null);
  const [busy, setBusy] = useState(false);
  const [sent, setSent] = useState(false);

  async function send() {
    const error = emailError(email);
    setFieldError(error);
    if (error) return;
    const attempt = guard.take();
    setBusy(true);
    setMessage(null);
    try {
      await authAPI.forgotPassword({ email: email.trim() });
      if (!guard.isCurrent(attempt)) return;
      if (sent) setMessage({ tone: 'success', text: `A new code was sent to ${email.trim()}` });
      setSent(true);
    } catch (err) {
      if (guard.isCurrent(attempt))
        setMessage({
          tone: 'critical',
          text: authErrorMessage(err, 'Failed to send reset code. Please try again.'),
        });
    } finally {
      if (guard.isCurrent(attempt)) setBusy(false);
    }
  }

  function back() {
    guard.move();
    setBusy(false);
    setMessage(null);
    if (sent) setSent(false);
    else void navigate(-1);
  }

  if (sent) {
    return (
      <AuthFrame
        title={['Check your', 'email']}
        subtitle="We sent a reset code to your email. Enter it on the next screen."
        onBack={back}
        onSubmit={() => void navigate(`/reset-password?email=${encodeURIComponent(email.trim())}`)}
        message={message}
      >
        <p className="auth-meta">
          Code sent to <strong>{email.trim()}</strong>
        </p>
        <div className="auth-actions">
          <Button type="submit" size="lg" fullWidth>
            Enter Reset Code
          </Button>
          <Button variant="secondary" fullWidth loading={busy} onClick={() => void send()}>
            Resend Code
          </Button>
        </div>
      </AuthFrame>
    );
  }

  return (
    <AuthFrame
      title={['Forgot', 'password?']}
      subtitle="No worries. Enter your email and we'll send you a reset code."
      onBack={back}
      onSubmit={() => void send()}
      message={message}
      footer={
        <p className="auth-links">
          Remembered it?{' '}
          <Link className="td-link" to="/login">
            Back to sign in
          </Link>
        </p>
      }
    >
      <TextField
        label="Email"
        type="email"
        autoComplete="email"
        autoFocus
        value={email}
        onChange={(v) => {
          setEmail(v);
          setFieldError(null);
        }}
        error={fieldError}
        placeholder="you@yourshop.co.ke"
      />
      <Button type="submit" size="lg" fullWidth loading={busy}>
        Send reset code
      </Button>
    </AuthFrame>
  );
}
