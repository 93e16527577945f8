// Asks for the login's password before payout details are shown or changed. The password goes to
// the caller and nowhere else: it is not stored, and the field is masked.
import { useState } from 'react';
import { PasswordField } from '../../../../../components/ui/fields';
import { FormDialog } from '../FormDialog';

export interface PasswordAsk {
  title: string;
  message: string;
  submitLabel: string;
  /** The service's words from a refused password, shown when the dialog opens again. */
  error?: string;
}

export function PasswordDialog({
  ask,
  busy,
  onSubmit,
  onClose,
}: {
  ask: PasswordAsk;
  busy: boolean;
  onSubmit: (password: string) => void;
  onClose: () => void;
}) {
  const [password, setPassword] = useState('');
  const [error, setError] = useState(ask.error ?? '');
  const submit = () => {
    if (!password) return setError('Enter your password.');
    setError('');
    onSubmit(password);
  };
  return (
    <FormDialog
      title={ask.title}
      description={ask.message}
      busy={busy}
      onClose={onClose}
      submitLabel={ask.submitLabel}
      onSubmit={submit}
    >
      <PasswordField
        label="Password"
        value={password}
        onChange={setPassword}
        autoComplete="current-password"
        error={error || undefined}
      />
      <button type="submit" hidden />
    </FormDialog>
  );
}
