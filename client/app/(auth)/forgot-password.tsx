import { useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { backInApp } from '@/components/shell/backInApp';
import { AuthFrame } from '@/components/auth/AuthFrame';
import { EmailField } from '@/components/auth/fields';
import { useAuthRequest } from '@/components/auth/hooks';
import { emailError } from '@/components/auth/lib/validators';
import { Button } from '@/components/ui/Button';
import { authAPI } from '@/services/api/auth';

export default function ForgotPasswordScreen() {
  const navigate = useNavigate();
  const { busy, message, setMessage, run, drop } = useAuthRequest<'send'>();
  const [email, setEmail] = useState('');
  const [fieldError, setFieldError] = useState<string | null>(null);
  const [sent, setSent] = useState(false);

  async function send() {
    const error = emailError(email);
    setFieldError(error);
    if (error) return;
    await run(
      'send',
      () => authAPI.forgotPassword({ email: email.trim() }),
      () => {
        if (sent) setMessage({ tone: 'success', text: `A new code was sent to ${email.trim()}` });
        setSent(true);
      },
      'Failed to send reset code. Please try again.',
    );
  }

  function back() {
    drop();
    if (sent) setSent(false);
    else backInApp(navigate, '/login');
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
          <Button variant="secondary" fullWidth loading={busy === 'send'} onClick={() => void send()}>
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
      <EmailField
        value={email}
        onChange={(v) => {
          setEmail(v);
          setFieldError(null);
        }}
        error={fieldError}
      />
      <Button type="submit" size="lg" fullWidth loading={busy === 'send'}>
        Send reset code
      </Button>
    </AuthFrame>
  );
}
