import { passwordChecklist } from './lib/validators';
import { ensureAuthStyles } from './styles';

ensureAuthStyles();

export function PasswordChecklist({ password }: { password: string }) {
  return (
    <ul className="auth-checklist" aria-label="Password rules">
      {passwordChecklist(password).map((r) => (
        <li key={r.label} data-met={r.met}>
          {r.met ? '✓' : '○'} {r.label}
        </li>
      ))}
    </ul>
  );
}
