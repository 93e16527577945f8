import type { ReactNode } from 'react';
import { Link } from 'react-router-dom';
import { Badge, Notice, type Tone } from '../ui/display';
import { Button } from '../ui/Button';
import { expenseStatusLabel } from '../../services/finance';
import { ensureFinanceStyles } from './styles';

ensureFinanceStyles();

export interface FinancePageProps {
  title: ReactNode;
  subtitle?: ReactNode;
  actions?: ReactNode;
  /** A link back to a parent screen, such as Finances or Expenses. */
  back?: { to: string; label: string };
  children: ReactNode;
}

export function FinancePage({ title, subtitle, actions, back, children }: FinancePageProps) {
  return (
    <div className="fi-page td-root">
      {back ? (
        <nav className="fi-back" aria-label="Breadcrumb">
          <Link to={back.to}>‹ {back.label}</Link>
        </nav>
      ) : null}
      <header className="fi-head">
        <div>
          <h1>{title}</h1>
          {subtitle ? <p>{subtitle}</p> : null}
        </div>
        {actions ? <div className="fi-actions">{actions}</div> : null}
      </header>
      {children}
    </div>
  );
}

/** A bookkeeping message with an optional retry or reload action. */
export function FinanceNotice({
  tone = 'critical',
  children,
  actionLabel,
  onAction,
}: {
  tone?: Tone;
  children: ReactNode;
  actionLabel?: string;
  onAction?: () => void;
}) {
  return (
    <Notice
      tone={tone}
      action={
        actionLabel && onAction ? (
          <Button variant="secondary" size="sm" onClick={onAction}>
            {actionLabel}
          </Button>
        ) : undefined
      }
    >
      {children}
    </Notice>
  );
}

export function ExpenseStatusBadge({ status }: { status: string }) {
  const { label, tone } = expenseStatusLabel(status);
  return <Badge tone={tone}>{label}</Badge>;
}
