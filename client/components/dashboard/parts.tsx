// The home dashboard's cards.
import type { ReactNode } from 'react';
import { Badge } from '../ui/display';
import { NETWORK_FAILURE } from '../../services/api/http';
import { Button } from '../ui/Button';
import { Card } from '../ui/display';
import { Skeleton } from '../ui/display';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import {
  capitalise,
  formatSales,
  orderTime,
  PERIODS,
  recentOrderImage,
  recentOrderTitle,
  statusTone,
  type AttentionCard,
  type Period,
  type SetupTask,
} from '../../services/dashboard/model';

export function Sparkline({ values, height = 32 }: { values: readonly number[]; height?: number }) {
  const width = 160;
  if (values.length < 2) return <svg aria-hidden="true" width="100%" height={height} />;
  const max = Math.max(...values, 0);
  const min = Math.min(...values, 0);
  const span = max - min || 1;
  const points = values
    .map(
      (v, i) =>
        `${((i / (values.length - 1)) * width).toFixed(1)},${(height - ((v - min) / span) * (height - 4) - 2).toFixed(1)}`,
    )
    .join(' ');
  return (
    <svg
      aria-hidden="true"
      width="100%"
      height={height}
      viewBox={`0 0 ${width} ${height}`}
      preserveAspectRatio="none"
    >
      <polyline
        points={points}
        fill="none"
        stroke={colors.primary}
        strokeWidth={2}
        vectorEffect="non-scaling-stroke"
      />
    </svg>
  );
}

// A figure nobody could tell us.
const UNKNOWN = '—';

export function SalesCard({
  amount,
  trend,
  period,
  onPeriod,
  loading,
  note,
}: {
  amount: number | null;
  trend: number[];
  period: Period;
  onPeriod: (p: Period) => void;
  loading: boolean;
  /** Where the figures came from, when not from the service. */
  note?: string | null;
}) {
  return (
    <Card
      title="Sales"
      actions={
        <div role="radiogroup" aria-label="Sales period" style={{ display: 'flex', gap: space[1] }}>
          {PERIODS.map((p) => (
            <button
              key={p.value}
              type="button"
              role="radio"
              aria-checked={p.value === period}
              onClick={() => onPeriod(p.value)}
              style={{
                border: `1px solid ${p.value === period ? colors.text : colors.border}`,
                background: p.value === period ? colors.text : colors.surface,
                color: p.value === period ? colors.white : colors.text,
                borderRadius: radii.full,
                padding: `${space[0]}px ${space[3]}px`,
                fontSize: fontSizes[1],
                fontWeight: fontWeights.semibold,
                cursor: 'pointer',
                fontFamily: 'inherit',
              }}
            >
              {p.label}
            </button>
          ))}
        </div>
      }
    >
      {loading ? (
        <Skeleton height={36} width="50%" />
      ) : (
        <p
          aria-label="Sales amount"
          style={{ margin: 0, fontSize: fontSizes[7], fontWeight: fontWeights.extrabold }}
        >
          {amount === null ? UNKNOWN : formatSales(amount)}
        </p>
      )}
      {note ? (
        <p style={{ margin: `${space[1]}px 0 0`, color: colors.textSubdued, fontSize: fontSizes[1] }}>
          {note}
        </p>
      ) : null}
      <div style={{ marginTop: space[3] }}>
        <Sparkline values={trend} />
      </div>
    </Card>
  );
}

export function MetricStrip({
  items,
  loading,
}: {
  items: { label: string; value: number | null }[];
  loading: boolean;
}) {
  return (
    <div
      style={{
        display: 'grid',
        gridTemplateColumns: `repeat(${items.length}, minmax(0, 1fr))`,
        gap: space[3],
      }}
    >
      {items.map((m) => (
        <Card key={m.label} padding="md">
          <div
            style={{ color: colors.textSubdued, fontSize: fontSizes[1], fontWeight: fontWeights.semibold }}
          >
            {m.label}
          </div>
          {loading ? (
            <Skeleton height={28} width="40%" />
          ) : (
            <div aria-label={m.label} style={{ fontSize: fontSizes[6], fontWeight: fontWeights.bold }}>
              {m.value === null ? UNKNOWN : m.value.toLocaleString('en-KE')}
            </div>
          )}
        </Card>
      ))}
    </div>
  );
}

const TONE_COLOR = { critical: colors.error, warning: colors.warning, primary: colors.primary } as const;

export function AttentionList({ cards, onOpen }: { cards: AttentionCard[]; onOpen: (href: string) => void }) {
  if (cards.length === 0) return null;
  return (
    <section aria-label="Needs attention">
      <h2 style={{ fontSize: fontSizes[3], margin: `0 0 ${space[2]}px` }}>Needs attention</h2>
      <div style={{ display: 'grid', gap: space[2] }}>
        {cards.map((c) => (
          <button
            key={c.id}
            type="button"
            onClick={() => onOpen(c.href)}
            style={{
              display: 'flex',
              flexDirection: 'column',
              alignItems: 'flex-start',
              gap: space[0],
              textAlign: 'left',
              padding: space[4],
              borderRadius: radii.lg,
              border: `1px solid ${colors.border}`,
              borderLeft: `4px solid ${TONE_COLOR[c.tone]}`,
              background: colors.surface,
              cursor: 'pointer',
              fontFamily: 'inherit',
              color: colors.text,
            }}
          >
            <span style={{ fontWeight: fontWeights.bold, fontSize: fontSizes[2] }}>{c.title}</span>
            <span style={{ color: colors.textSubdued, fontSize: fontSizes[1] }}>{c.subtitle}</span>
          </button>
        ))}
      </div>
    </section>
  );
}

export function SetupGuide({
  tasks,
  open,
  collapsible,
  onToggle,
  onTask,
}: {
  tasks: SetupTask[];
  open: boolean;
  collapsible: boolean;
  onToggle: () => void;
  onTask: (task: SetupTask) => void;
}) {
  const done = tasks.filter((t) => t.done).length;
  const shown = open || !collapsible;
  return (
    <Card padding="md" aria-label="Setup guide">
      <button
        type="button"
        onClick={collapsible ? onToggle : undefined}
        aria-expanded={shown}
        disabled={!collapsible}
        style={{
          all: 'unset',
          display: 'flex',
          width: '100%',
          justifyContent: 'space-between',
          gap: space[3],
          cursor: collapsible ? 'pointer' : 'default',
        }}
      >
        <span>
          <span style={{ display: 'block', fontWeight: fontWeights.bold, fontSize: fontSizes[3] }}>
            Setup guide
          </span>
          <span style={{ display: 'block', color: colors.textSubdued, fontSize: fontSizes[1] }}>
            Use this personalized guide to get your store up and running.
          </span>
        </span>
        <span style={{ fontSize: fontSizes[1], fontWeight: fontWeights.semibold, whiteSpace: 'nowrap' }}>
          {done} / {tasks.length} completed
        </span>
      </button>
      {shown ? (
        <ul
          style={{
            listStyle: 'none',
            margin: `${space[3]}px 0 0`,
            padding: 0,
            display: 'grid',
            gap: space[2],
          }}
        >
          {tasks.map((t) => (
            <li key={t.id} style={{ display: 'flex', gap: space[3], alignItems: 'flex-start' }}>
              <span
                aria-label={t.done ? 'Done' : 'Not done'}
                role="img"
                style={{
                  width: space[5],
                  height: space[5],
                  flex: 'none',
                  borderRadius: radii.full,
                  border: `2px solid ${t.done ? colors.success : colors.border}`,
                  background: t.done ? colors.success : 'transparent',
                  marginTop: space[0],
                }}
              />
              <span style={{ flex: 1 }}>
                <button
                  type="button"
                  onClick={() => onTask(t)}
                  style={{
                    all: 'unset',
                    cursor: 'pointer',
                    fontWeight: fontWeights.semibold,
                    textDecoration: t.done ? 'line-through' : 'none',
                  }}
                >
                  {t.title}
                </button>
                <span style={{ display: 'block', color: colors.textSubdued, fontSize: fontSizes[1] }}>
                  {t.description}
                </span>
              </span>
            </li>
          ))}
        </ul>
      ) : null}
    </Card>
  );
}

export function QuickActions({
  actions,
}: {
  actions: { label: string; onPress: () => void; icon: ReactNode }[];
}) {
  return (
    <section
      aria-label="Quick actions"
      style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(140px, 1fr))', gap: space[2] }}
    >
      {actions.map((a) => (
        <Button
          key={a.label}
          variant="secondary"
          icon={<span aria-hidden="true">{a.icon}</span>}
          onClick={a.onPress}
        >
          {a.label}
        </Button>
      ))}
    </section>
  );
}

export function RecentOrders({
  orders,
  loading,
  onOpen,
  onViewAll,
}: {
  orders: Record<string, unknown>[] | null;
  loading: boolean;
  onOpen: (id: string) => void;
  onViewAll: () => void;
}) {
  return (
    <Card
      title="Recent orders"
      actions={
        <Button variant="plain" size="sm" onClick={onViewAll}>
          View all
        </Button>
      }
    >
      {loading ? (
        <div style={{ display: 'grid', gap: space[2] }}>
          {[0, 1, 2].map((i) => (
            <Skeleton key={i} height={40} />
          ))}
        </div>
      ) : orders === null ? (
        <div className="td-state">
          <span className="td-state-title">{UNKNOWN}</span>
          <span>{NETWORK_FAILURE}</span>
        </div>
      ) : orders.length === 0 ? (
        <div className="td-state">
          <span className="td-state-title">No orders yet</span>
          <span>When customers place orders, they&apos;ll appear here</span>
        </div>
      ) : (
        <ul style={{ listStyle: 'none', margin: 0, padding: 0 }}>
          {orders.map((o) => {
            const id = typeof o._id === 'string' ? o._id : '';
            const status = typeof o.status === 'string' ? o.status : '';
            const image = recentOrderImage(o);
            return (
              <li key={id} style={{ borderTop: `1px solid ${colors.border}` }}>
                <button
                  type="button"
                  onClick={() => id && onOpen(id)}
                  style={{
                    all: 'unset',
                    boxSizing: 'border-box',
                    display: 'flex',
                    alignItems: 'center',
                    gap: space[3],
                    width: '100%',
                    padding: `${space[2]}px 0`,
                    cursor: 'pointer',
                  }}
                >
                  <span
                    aria-hidden="true"
                    style={{
                      width: space[8],
                      height: space[8],
                      borderRadius: radii.sm,
                      background: colors.background,
                      border: `1px solid ${colors.border}`,
                      overflow: 'hidden',
                      flex: 'none',
                    }}
                  >
                    {image ? (
                      <img src={image} alt="" style={{ width: '100%', height: '100%', objectFit: 'cover' }} />
                    ) : null}
                  </span>
                  <span style={{ flex: 1, minWidth: 0 }}>
                    <span
                      style={{
                        display: 'block',
                        fontWeight: fontWeights.semibold,
                        overflow: 'hidden',
                        textOverflow: 'ellipsis',
                        whiteSpace: 'nowrap',
                      }}
                    >
                      {recentOrderTitle(o)}
                    </span>
                    <span style={{ display: 'block', color: colors.textSubdued, fontSize: fontSizes[1] }}>
                      {String(o.order_number ?? '')} · {orderTime(o.created_at)}
                    </span>
                  </span>
                  {status ? <Badge tone={statusTone(status)}>{capitalise(status)}</Badge> : null}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </Card>
  );
}
