import { useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { backInApp } from '@/components/shell/backInApp';
import { AuthFrame } from '@/components/auth/AuthFrame';
import { useAuthRequest } from '@/components/auth/hooks';
import { confirmationError, resetCodeError, resetPasswordError } from '@/components/auth/lib/validators';
import { Button } from '@/components/ui/Button';
import { PasswordField, TextField } from '@/components/ui/fields';
import { authAPI } from '@/services/api/auth';

interface ResetErrors {
  code?: string | null;
  password?: string | null;
  confirm?: string | null;
}

export default function ResetPasswordScreen() {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const email = params.get('email') ?? '';
  const { guard, busy, message, run } = useAuthRequest<'reset'>();
  const [code, setCode] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [errors, setErrors] = useState<ResetErrors>({});

  async function reset() {
    const next: ResetErrors = {
      code: resetCodeError(code),
      password: resetPasswordError(password),
      confirm: confirmationError(password, confirm),
    };
    setErrors(next);
    if (next.code || next.password || next.confirm) return;
    await run(
      'reset',
      () => authAPI.resetPassword({ email, code: code.trim(), new_password: password }),
      () => void navigate('/login', { replace: true }),
      'Failed to reset password. Please try again.',
    );
  }

  return (
    <AuthFrame
      title={['Reset your', 'password']}
      subtitle="Enter your code and choose a new password"
      onBack={() => {
        guard.move();
        backInApp(navigate, '/login');
      }}
      onSubmit={() => void reset()}
      message={message}
    >
      {email ? (
        <p className="auth-meta">
          Resetting the password of <strong>{email}</strong>
        </p>
      ) : null}
      <TextField
        label="Reset code"
        autoComplete="one-time-code"
        inputMode="numeric"
        autoFocus
        value={code}
        onChange={(v) => {
          setCode(v);
          setErrors((e) => ({ ...e, code: null }));
        }}
        error={errors.code}
      />
      <PasswordField
        label="New password"
        autoComplete="new-password"
        value={password}
        onChange={(v) => {
          setPassword(v);
          setErrors((e) => ({ ...e, password: null }));
        }}
        error={errors.password}
        hint="At least 8 characters"
      />
      <PasswordField
        label="Confirm new password"
        autoComplete="new-password"
        value={confirm}
        onChange={(v) => {
          setConfirm(v);
          setErrors((e) => ({ ...e, confirm: null }));
        }}
        error={errors.confirm}
      />
      <Button type="submit" size="lg" fullWidth loading={busy === 'reset'}>
        Reset password
      </Button>
    </AuthFrame>
  );
}
