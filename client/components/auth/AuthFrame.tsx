import type { FormEvent, ReactNode } from 'react';
import { IconButton } from '../ui/Button';
import { Notice, ProgressBar } from '../ui/display';
import { Text, TwoLineTitle } from '../ui/Text';
import { ensureStyles } from '../theme/styles';
import { ensureAuthStyles } from './styles';

ensureStyles();
ensureAuthStyles();

export function Wordmark() {
  return (
    <span className="auth-wordmark" aria-label="Tendora">
      <span className="auth-wordmark-mark" aria-hidden="true">
        T
      </span>
      <span aria-hidden="true">tendora</span>
    </span>
  );
}

function BrandPanel() {
  return (
    <aside className="auth-brand" aria-hidden="true">
      <div className="auth-brand-head">
        <Wordmark />
        <p className="auth-brand-title">
          Your shop, <span>one till</span> away.
        </p>
        <ul className="auth-brand-points">
          <li>Sell at the counter, even when the network is down</li>
          <li>eTIMS receipts for every sale</li>
          <li>M-Pesa, card and cash in one place</li>
        </ul>
      </div>
      <p className="auth-brand-foot">Tendora Seller</p>
    </aside>
  );
}

export interface AuthFrameProps {
  title: readonly [string, string];
  subtitle?: ReactNode;
  onBack?: () => void;
  /** Shown as a bar on phone and tablet widths. */
  progress?: { value: number; max: number };
  /** The message under the form: a failure, or a confirmation. */
  message?: { tone: 'critical' | 'success' | 'info'; text: string } | null;
  onSubmit?: () => void;
  children?: ReactNode;
  footer?: ReactNode;
}

/** The frame every sign-in, registration, reset and invitation step sits in. */
export function AuthFrame({
  title,
  subtitle,
  onBack,
  progress,
  message,
  onSubmit,
  children,
  footer,
}: AuthFrameProps) {
  function submit(e: FormEvent) {
    e.preventDefault();
    onSubmit?.();
  }
  return (
    <div className="td-root auth-shell">
      <BrandPanel />
      <main className="auth-main">
        <div className="auth-top">
          {onBack ? (
            <IconButton label="Back" onClick={onBack}>
              ←
            </IconButton>
          ) : null}
          <Wordmark />
          <span className="auth-top-spacer" />
        </div>
        {progress ? (
          <div className="auth-progress">
            <ProgressBar value={progress.value} max={progress.max} label="Progress" />
          </div>
        ) : null}
        <div className="auth-body">
          <div className="auth-card">
            <div className="auth-head">
              <TwoLineTitle lines={title} />
              {subtitle ? <Text variant="subdued">{subtitle}</Text> : null}
            </div>
            <form className="auth-form" onSubmit={submit} noValidate>
              {children}
              {message ? <Notice tone={message.tone}>{message.text}</Notice> : null}
            </form>
            {footer}
          </div>
        </div>
      </main>
    </div>
  );
}
