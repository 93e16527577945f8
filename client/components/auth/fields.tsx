// Form pieces the sign-in screens share: the e-mail field, the code step, the name row and a new password.
import { Button } from '@/components/ui/Button';
import { CodeInput } from '@/components/ui/CodeInput';
import { isCodeComplete } from '@/components/ui/codeEntry';
import { PasswordField, TextField } from '@/components/ui/fields';
import { countdownLabel } from './lib/challenge';
import { PasswordChecklist } from './PasswordChecklist';

type FieldError = string | null | undefined;

export function EmailField({
  value,
  onChange,
  error,
}: {
  value: string;
  onChange: (value: string) => void;
  error?: FieldError;
}) {
  return (
    <TextField
      label="Email"
      type="email"
      autoComplete="email"
      autoFocus
      value={value}
      onChange={onChange}
      error={error}
      placeholder="you@yourshop.co.ke"
    />
  );
}

interface CodeStepProps {
  /** Accessible name of the code boxes; the boxes' own default when absent. */
  label?: string;
  digits: string[];
  onDigits: (digits: string[]) => void;
  onVerify: (code: string) => void;
  /** The screen's request in flight: "verify" and "send" show on the buttons; any holds back a resend. */
  busy: string | null;
  secondsLeft: number;
  onResend: () => void;
  /** The step has its own "Verify" submit button; without it only the resend button follows the boxes. */
  withVerify?: boolean;
}

/** The code boxes with the resend button held back by its countdown. */
export function CodeStep({
  label,
  digits,
  onDigits,
  onVerify,
  busy,
  secondsLeft,
  onResend,
  withVerify = true,
}: CodeStepProps) {
  const verifying = busy === 'verify';
  const resend = (
    <Button
      variant="secondary"
      fullWidth
      loading={busy === 'send'}
      disabled={secondsLeft > 0 || busy !== null}
      onClick={onResend}
    >
      {countdownLabel('Resend code', secondsLeft)}
    </Button>
  );
  return (
    <>
      <CodeInput
        label={label}
        digits={digits}
        onChange={onDigits}
        onComplete={onVerify}
        disabled={verifying}
        autoFocus
      />
      {withVerify ? (
        <div className="auth-actions">
          <Button type="submit" size="lg" fullWidth loading={verifying} disabled={!isCodeComplete(digits)}>
            Verify
          </Button>
          {resend}
        </div>
      ) : (
        resend
      )}
    </>
  );
}

export function NameFields({
  firstName,
  lastName,
  onFirstName,
  onLastName,
  errors = {},
}: {
  firstName: string;
  lastName: string;
  onFirstName: (value: string) => void;
  onLastName: (value: string) => void;
  errors?: { firstName?: FieldError; lastName?: FieldError };
}) {
  return (
    <div className="auth-row">
      <TextField
        label="First name"
        autoComplete="given-name"
        autoFocus
        value={firstName}
        onChange={onFirstName}
        error={errors.firstName}
      />
      <TextField
        label="Last name"
        autoComplete="family-name"
        value={lastName}
        onChange={onLastName}
        error={errors.lastName}
      />
    </div>
  );
}

/** A new password with its rule checklist, then its confirmation. */
export function NewPasswordFields({
  password,
  confirm,
  onPassword,
  onConfirm,
  autoFocus,
  errors = {},
}: {
  password: string;
  confirm: string;
  onPassword: (value: string) => void;
  onConfirm: (value: string) => void;
  autoFocus?: boolean;
  errors?: { password?: FieldError; confirm?: FieldError };
}) {
  return (
    <>
      <PasswordField
        label="Password"
        autoComplete="new-password"
        autoFocus={autoFocus}
        value={password}
        onChange={onPassword}
        error={errors.password}
      />
      <PasswordChecklist password={password} />
      <PasswordField
        label="Confirm password"
        autoComplete="new-password"
        value={confirm}
        onChange={onConfirm}
        error={errors.confirm}
      />
    </>
  );
}
