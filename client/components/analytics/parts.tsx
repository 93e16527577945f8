// Shared pieces of the analytics and marketing screens: the period menu, headers, metric cards and the
// loading, error and empty states every screen goes through.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { Button } from '../ui/Button';
import { Card, EmptyState, ErrorState, SkeletonText } from '../ui/display';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import {
  ANALYTICS_PERIODS,
  changeBadge,
  periodLabel,
  type AnalyticsPeriod,
} from '../../services/analytics/figures';
import type { PeriodRecord } from './usePeriodRecord';
import { Sparkline } from './charts';
import { Icon } from './icons';

export function PeriodMenu({
  period,
  onChange,
}: {
  period: AnalyticsPeriod;
  onChange: (p: AnalyticsPeriod) => void;
}) {
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  useEffect(() => {
    if (open) list.current?.querySelector<HTMLButtonElement>('[aria-checked="true"]')?.focus();
  }, [open]);
  const close = () => {
    setOpen(false);
    button.current?.focus();
  };
  return (
    <div style={{ position: 'relative' }}>
      <Button
        variant="secondary"
        size="sm"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={(e) => {
          button.current = e.currentTarget;
          setOpen((o) => !o);
        }}
      >
        <Icon name="calendar" /> {periodLabel(period)}
        <span aria-hidden="true"> ▾</span>
      </Button>
      {open ? (
        <ul
          ref={list}
          role="menu"
          aria-label="Period"
          onKeyDown={(e) => {
            if (e.key === 'Escape') close();
            if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
              e.preventDefault();
              const items = [...(list.current?.querySelectorAll<HTMLButtonElement>('button') ?? [])];
              const i = items.indexOf(document.activeElement as HTMLButtonElement);
              items[(i + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length]?.focus();
            }
          }}
          style={{
            position: 'absolute',
            right: 0,
            zIndex: 20,
            margin: `${space[1]}px 0 0`,
            padding: space[1],
            listStyle: 'none',
            background: colors.surface,
            border: `1px solid ${colors.border}`,
            borderRadius: radii.md,
            boxShadow: '0 4px 16px rgba(0,0,0,0.12)',
            minWidth: 140,
          }}
        >
          {ANALYTICS_PERIODS.map((p) => (
            <li key={p.value} role="none">
              <button
                type="button"
                role="menuitemradio"
                aria-checked={p.value === period}
                onClick={() => {
                  onChange(p.value);
                  close();
                }}
                style={{
                  display: 'flex',
                  justifyContent: 'space-between',
                  width: '100%',
                  padding: `${space[2]}px ${space[3]}px`,
                  border: 'none',
                  background: 'transparent',
                  font: 'inherit',
                  color: colors.text,
                  cursor: 'pointer',
                  borderRadius: radii.sm,
                }}
              >
                {p.label}
                <span aria-hidden="true">{p.value === period ? '✓' : ''}</span>
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}

export function SectionHeader({
  title,
  badge,
  section,
}: {
  title: string;
  badge?: ReactNode;
  section: Pick<PeriodRecord<unknown>, 'period' | 'setPeriod' | 'onRefresh' | 'refreshing'>;
}) {
  return (
    <header
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: space[3],
        flexWrap: 'wrap',
        marginBottom: space[4],
      }}
    >
      <h1 style={{ margin: 0, fontSize: fontSizes[6], fontWeight: fontWeights.bold }}>{title}</h1>
      {badge}
      <div style={{ marginLeft: 'auto', display: 'flex', gap: space[2] }}>
        <Button variant="plain" size="sm" onClick={section.onRefresh} disabled={section.refreshing}>
          {section.refreshing ? 'Refreshing…' : 'Refresh'}
        </Button>
        <PeriodMenu period={section.period} onChange={section.setPeriod} />
      </div>
    </header>
  );
}

/** Loading, error and empty states around a screen's body; `children` renders only with a record. */
export function SectionBody<T>({
  section,
  children,
}: {
  section: PeriodRecord<T>;
  children: (data: T) => ReactNode;
}) {
  const retry = () => section.setPeriod(section.period);
  if (section.data === null) {
    if (section.isLoading)
      return (
        <Card>
          <SkeletonText lines={6} />
        </Card>
      );
    return (
      <Card>
        <ErrorState message={section.error ?? 'Could not load the figures'} onRetry={retry} />
      </Card>
    );
  }
  return (
    <div
      aria-busy={section.isLoading}
      style={{
        display: 'grid',
        gridTemplateColumns: 'minmax(0, 1fr)',
        gap: space[4],
        opacity: section.isLoading ? 0.6 : 1,
      }}
    >
      {section.error ? (
        <div
          role="alert"
          style={{
            display: 'flex',
            gap: space[3],
            alignItems: 'center',
            padding: space[3],
            borderRadius: radii.md,
            background: '#FFF4F4',
            color: colors.error,
          }}
        >
          <span>{section.error}</span>
          <Button variant="secondary" size="sm" onClick={retry}>
            Try again
          </Button>
        </div>
      ) : null}
      {children(section.data)}
    </div>
  );
}

export function Empty({ title, children }: { title: string; children?: ReactNode }) {
  return <EmptyState title={title}>{children}</EmptyState>;
}

export function ChangePill({ change }: { change: number | null | undefined }) {
  const badge = changeBadge(change);
  if (!badge) return null;
  return (
    <span
      aria-label={`${badge.up ? 'up' : 'down'} ${badge.text}`}
      style={{
        fontSize: fontSizes[1],
        fontWeight: fontWeights.semibold,
        padding: `0 ${space[2]}px`,
        borderRadius: radii.full,
        background: badge.up ? '#E3F1DF' : '#FDECEA',
        color: badge.up ? '#0B5C3B' : '#A21B0A',
      }}
    >
      {badge.up ? '↑' : '↓'} {badge.text}
    </span>
  );
}

export function Metric({
  label,
  value,
  change,
  spark,
}: {
  label: string;
  value: string;
  change?: number | null;
  spark?: readonly number[];
}) {
  return (
    <Card>
      <div style={{ fontSize: fontSizes[2], color: colors.textSubdued }}>{label}</div>
      <div
        style={{
          display: 'flex',
          alignItems: 'center',
          gap: space[2],
          flexWrap: 'wrap',
          marginTop: space[1],
        }}
      >
        <span style={{ fontSize: fontSizes[6], fontWeight: fontWeights.bold }}>{value}</span>
        <ChangePill change={change} />
        {spark ? (
          <span style={{ marginLeft: 'auto' }}>
            <Sparkline values={spark} />
          </span>
        ) : null}
      </div>
    </Card>
  );
}

export const grid = (min: number) => ({
  display: 'grid',
  gap: space[4],
  gridTemplateColumns: `repeat(auto-fit, minmax(min(${min}px, 100%), 1fr))`,
});

export function Thumb({ src, alt = '' }: { src?: string | null; alt?: string }) {
  const style = {
    width: 36,
    height: 36,
    borderRadius: radii.sm,
    objectFit: 'cover' as const,
    background: colors.background,
    flex: 'none',
  };
  return src ? (
    <img src={src} alt={alt} style={style} />
  ) : (
    <span aria-hidden="true" style={{ ...style, display: 'inline-block' }} />
  );
}

export function Table({ head, rows }: { head: readonly string[]; rows: readonly (readonly ReactNode[])[] }) {
  return (
    <div style={{ overflowX: 'auto' }}>
      <table style={{ width: '100%', borderCollapse: 'collapse', fontSize: fontSizes[2] }}>
        <thead>
          <tr>
            {head.map((h, i) => (
              <th
                key={h}
                scope="col"
                style={{
                  textAlign: i === 0 ? 'left' : 'right',
                  padding: space[2],
                  color: colors.textSubdued,
                  fontSize: fontSizes[1],
                  borderBottom: `1px solid ${colors.border}`,
                }}
              >
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((r, ri) => (
            <tr key={ri}>
              {r.map((c, i) => (
                <td
                  key={i}
                  style={{
                    textAlign: i === 0 ? 'left' : 'right',
                    padding: space[2],
                    borderBottom: `1px solid ${colors.border}`,
                  }}
                >
                  {c}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
