import type { HTMLAttributes, ReactNode } from 'react';
import { Progress as RProgress, Tabs as RTabs } from 'radix-ui';
import { ensureStyles, type Tone } from '../theme/styles';
import { space } from '../theme/tokens';
import { Button } from './Button';

ensureStyles();

export type { Tone };

export interface BadgeProps {
  tone?: Tone;
  /** Pills are fully rounded and carry a status dot. */
  shape?: 'badge' | 'pill';
  children: ReactNode;
}

export function Badge({ tone = 'neutral', shape = 'badge', children }: BadgeProps) {
  return (
    <span className="td-badge" data-tone={tone} data-shape={shape}>
      {shape === 'pill' ? <span className="td-badge-dot" aria-hidden="true" /> : null}
      {children}
    </span>
  );
}

export function Pill(props: Omit<BadgeProps, 'shape'>) {
  return <Badge {...props} shape="pill" />;
}

export interface NoticeProps {
  tone?: Tone;
  title?: ReactNode;
  children?: ReactNode;
  action?: ReactNode;
}

/** An inline message, for example a failure shown under a form. Critical notices are announced at once. */
export function Notice({ tone = 'info', title, children, action }: NoticeProps) {
  return (
    <div className="td-notice" data-tone={tone} role={tone === 'critical' ? 'alert' : 'status'}>
      <span className="td-notice-bar" aria-hidden="true" />
      <div className="td-notice-body">
        {title ? <span className="td-notice-title">{title}</span> : null}
        {children ? <span>{children}</span> : null}
        {action ? <span>{action}</span> : null}
      </div>
    </div>
  );
}

export interface CardProps extends Omit<HTMLAttributes<HTMLElement>, 'title'> {
  title?: ReactNode;
  subtitle?: ReactNode;
  actions?: ReactNode;
  padding?: 'none' | 'md' | 'lg';
  children?: ReactNode;
}

export function Card({ title, subtitle, actions, padding = 'md', children, className, ...rest }: CardProps) {
  return (
    <section {...rest} className={className ? `td-card ${className}` : 'td-card'} data-padding={padding}>
      {title || actions ? (
        <header className="td-card-header">
          <div className="td-card-header-text">
            {title ? (
              <h2 className="td-heading" data-size="sm">
                {title}
              </h2>
            ) : null}
            {subtitle ? (
              <p className="td-text" data-variant="subdued">
                {subtitle}
              </p>
            ) : null}
          </div>
          {actions}
        </header>
      ) : null}
      {children}
    </section>
  );
}

export interface TabItem {
  value: string;
  label: ReactNode;
  content: ReactNode;
}

export function Tabs({
  label,
  items,
  value,
  onChange,
}: {
  /** Accessible name of the tab list. */
  label: string;
  items: readonly TabItem[];
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <RTabs.Root value={value} onValueChange={onChange}>
      <RTabs.List className="td-tabs-list" aria-label={label}>
        {items.map((t) => (
          <RTabs.Trigger key={t.value} value={t.value} className="td-tab">
            {t.label}
          </RTabs.Trigger>
        ))}
      </RTabs.List>
      {items.map((t) => (
        <RTabs.Content key={t.value} value={t.value} className="td-tab-panel">
          {t.content}
        </RTabs.Content>
      ))}
    </RTabs.Root>
  );
}

export function ProgressBar({ value, max = 1, label }: { value: number; max?: number; label: string }) {
  const pct = max > 0 ? Math.min(Math.max(value / max, 0), 1) * 100 : 0;
  return (
    <RProgress.Root className="td-progress" value={value} max={max} aria-label={label}>
      <RProgress.Indicator className="td-progress-bar" style={{ width: `${pct}%` }} />
    </RProgress.Root>
  );
}

export function Skeleton({
  width = '100%',
  height = 16,
  radius,
}: {
  width?: number | string;
  height?: number | string;
  radius?: number;
}) {
  return <span className="td-skeleton" aria-hidden="true" style={{ width, height, borderRadius: radius }} />;
}

export function SkeletonText({ lines = 3 }: { lines?: number }) {
  return (
    <span
      role="progressbar"
      aria-label="Loading"
      style={{ display: 'flex', flexDirection: 'column', gap: space[2] }}
    >
      {Array.from({ length: lines }, (_, i) => (
        <Skeleton key={i} width={i === lines - 1 ? '60%' : '100%'} />
      ))}
    </span>
  );
}

export function EmptyState({
  title,
  children,
  action,
}: {
  title: ReactNode;
  children?: ReactNode;
  action?: ReactNode;
}) {
  return (
    <div className="td-state">
      <span className="td-state-icon" aria-hidden="true">
        ◌
      </span>
      <span className="td-state-title">{title}</span>
      {children ? <span>{children}</span> : null}
      {action}
    </div>
  );
}

export function ErrorState({
  message,
  onRetry,
  retryLabel = 'Try again',
}: {
  message: ReactNode;
  onRetry?: () => void;
  retryLabel?: string;
}) {
  return (
    <div className="td-state" role="alert">
      <span className="td-state-icon" aria-hidden="true" style={{ color: 'var(--td-color-error)' }}>
        !
      </span>
      <span className="td-state-title">{message}</span>
      {onRetry ? (
        <Button variant="secondary" size="sm" onClick={onRetry}>
          {retryLabel}
        </Button>
      ) : null}
    </div>
  );
}
