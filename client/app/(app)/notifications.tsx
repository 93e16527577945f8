// The notification centre: filters, search, day groups and figures over the loaded notifications.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Icon } from '../../components/shell/icons';
import { NotificationDeliveryPill } from '../../components/shell/NotificationDeliveryPill';
import { colors, fontSizes, fontWeights, radii, space } from '../../components/theme/tokens';
import { Badge, Button, EmptyState, Notice, SkeletonText, TextField } from '../../components';
import { inAppPath } from '../../services/notifications/deeplink';
import {
  emptyKind,
  figuresOf,
  filterNotifications,
  FILTERS,
  groupByDay,
  kindOf,
  type NotificationFilter,
} from '../../services/notifications/list';
import type { AppNotification } from '../../services/notifications/record';
import { relativeTime } from '../../services/notifications/time';
import { useNotificationsStore } from '../../stores/notifications';

const LOAD_MORE_WITHIN = 200;

const ICONS = { order: 'orders', payment: 'money', product: 'box', other: 'bell' } as const;

function Row({ n, now, onPress }: { n: AppNotification; now: number; onPress: () => void }) {
  return (
    <li>
      <button
        type="button"
        onClick={onPress}

        style={{
          all: 'unset',
          boxSizing: 'border-box',
          display: 'flex',
          gap: space[3],
          width: '100%',
          padding: space[4],
          cursor: 'pointer',
          background: n.is_read
            ? colors.surface
            : `color-mix(in srgb, ${colors.primary} 8%, ${colors.surface})`,
          borderTop: `1px solid ${colors.border}`,
        }}
      >
        <span style={{ color: colors.textSubdued, paddingTop: space[0] }}>
          <Icon name={ICONS[kindOf(n)]} />
        </span>
        <span style={{ flex: 1, minWidth: 0, display: 'grid', gap: space[0] }}>
          <span style={{ display: 'flex', gap: space[2], alignItems: 'center', flexWrap: 'wrap' }}>
            <span style={{ fontWeight: n.is_read ? fontWeights.medium : fontWeights.bold }}>
              {n.is_read ? null : <span className="td-visually-hidden">Unread: </span>}
              {n.title}
            </span>
            {n.priority === 'urgent' ? <Badge tone="critical">Urgent</Badge> : null}
            {n.priority === 'high' ? <Badge tone="warning">Priority</Badge> : null}
            <NotificationDeliveryPill notification={n} />
          </span>
          {n.body ? (
            <span style={{ color: colors.textSubdued, fontSize: fontSizes[1] }}>{n.body}</span>
          ) : null}
        </span>
        <span style={{ display: 'flex', flexDirection: 'column', alignItems: 'flex-end', gap: space[1] }}>
          <span style={{ color: colors.textSubdued, fontSize: fontSizes[1], whiteSpace: 'nowrap' }}>
            {relativeTime(n.created_at, now)}
          </span>
          {n.is_read ? null : (
            <span
              aria-hidden="true"
              style={{ width: space[2], height: space[2], borderRadius: radii.full, background: colors.info }}
            />
          )}
        </span>
      </button>
    </li>
  );
}

// Relative times ("5m ago") move on while the screen stays open.
const NOW_TICK_MS = 30_000;

function useNow(everyMs: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), everyMs);
    return () => clearInterval(timer);
  }, [everyMs]);
  return now;
}

export default function NotificationsScreen() {
  const navigate = useNavigate();
  const { items, unreadCount, isLoading, isLoadingMore, hasMore, error } = useNotificationsStore();
  const [filter, setFilter] = useState<NotificationFilter>('all');
  const [search, setSearch] = useState('');
  const now = useNow(NOW_TICK_MS);

  useEffect(() => {
    void useNotificationsStore.getState().refresh();
  }, []);

  const shown = useMemo(() => filterNotifications(items, filter, search), [items, filter, search]);
  const groups = useMemo(() => groupByDay(shown, now), [shown, now]);
  const figures = useMemo(() => figuresOf(items, now), [items, now]);

  const press = (n: AppNotification) => {
    // Opening never waits for the service: the mark is sent behind it.
    if (!n.is_read) void useNotificationsStore.getState().markRead([n._id]);
    const target = n.action_url ? inAppPath(n.action_url) : null;
    if (target) void navigate(target);
  };

  // A marker after the list: whichever element scrolls, coming within 200 of the end loads the next page.
  const end = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = end.current;
    if (!el || !hasMore || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) void useNotificationsStore.getState().loadMore();
      },
      { rootMargin: `0px 0px ${LOAD_MORE_WITHIN}px 0px` },
    );
    observer.observe(el);
    return () => observer.disconnect();
  }, [hasMore, items.length]);

  const empty = emptyKind(items.length, filter, search);
  return (
    <div style={{ padding: space[5] }}>
      <div
        style={{
          display: 'flex',
          justifyContent: 'space-between',
          alignItems: 'center',
          gap: space[3],
          flexWrap: 'wrap',
        }}
      >
        <h1 style={{ margin: 0, fontSize: fontSizes[6], fontWeight: fontWeights.extrabold }}>
          Notifications
        </h1>
        <Button
          variant="secondary"
          size="sm"
          disabled={unreadCount === 0}
          onClick={() => void useNotificationsStore.getState().markAllRead()}
        >
          Mark all as read
        </Button>
      </div>

      <dl
        style={{
          display: 'grid',
          gridTemplateColumns: 'repeat(auto-fit, minmax(120px, 1fr))',
          gap: space[3],
          margin: `${space[4]}px 0`,
        }}
      >
        {(
          [
            ['Total', figures.total],
            ['Unread', figures.unread],
            ['Today', figures.today],
            ['This week', figures.thisWeek],
          ] as const
        ).map(([label, value]) => (
          <div key={label} className="td-card" data-padding="md">
            <dt style={{ color: colors.textSubdued, fontSize: fontSizes[1] }}>{label}</dt>
            <dd style={{ margin: 0, fontSize: fontSizes[5], fontWeight: fontWeights.bold }}>{value}</dd>
          </div>
        ))}
      </dl>

      <div
        style={{ display: 'flex', gap: space[2], flexWrap: 'wrap', marginBottom: space[3] }}
        role="tablist"
        aria-label="Filter"
      >
        {FILTERS.map((f) => (
          <button
            key={f.value}
            type="button"
            role="tab"
            aria-selected={filter === f.value}
            onClick={() => setFilter(f.value)}
            className="td-btn"
            data-variant={filter === f.value ? 'dark' : 'secondary'}
            data-size="sm"
          >
            {f.label}
          </button>
        ))}
      </div>
      <TextField
        label="Search notifications"
        labelHidden
        placeholder="Search notifications"
        value={search}
        onChange={setSearch}
      />

      {error ? (
        <div style={{ marginTop: space[3] }}>
          <Notice tone="critical">{error}</Notice>
        </div>
      ) : null}

      <div style={{ marginTop: space[4] }}>
        {isLoading && items.length === 0 ? (
          <SkeletonText lines={6} />
        ) : error && items.length === 0 ? null : shown.length === 0 ? (
          empty === 'none' ? (
            <EmptyState title="No notifications yet">
              Order updates and payment activity will appear here as they happen.
            </EmptyState>
          ) : empty === 'caught-up' ? (
            <EmptyState
              title="You’re all caught up"
              action={
                <Button variant="secondary" size="sm" onClick={() => setFilter('all')}>
                  View all notifications
                </Button>
              }
            >
              There are no unread notifications right now.
            </EmptyState>
          ) : (
            <EmptyState title="No results">Try a different filter or clear your search.</EmptyState>
          )
        ) : (
          groups.map((g) => (
            <section key={g.title} aria-label={g.title} style={{ marginBottom: space[4] }}>
              <h2
                style={{
                  fontSize: fontSizes[1],
                  color: colors.textSubdued,
                  textTransform: 'uppercase',
                  margin: `0 0 ${space[2]}px`,
                }}
              >
                {g.title}
              </h2>
              <ul className="td-list">
                {g.items.map((n) => (
                  <Row key={n._id} n={n} now={now} onPress={() => press(n)} />
                ))}
              </ul>
            </section>
          ))
        )}
        {isLoadingMore ? <SkeletonText lines={2} /> : null}
        <div ref={end} aria-hidden="true" />
      </div>
    </div>
  );
}
