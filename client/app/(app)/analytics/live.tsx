import { useEffect, useState } from 'react';
import { Card } from '../../../components/ui/display';
import { useAnalytics } from '../../../components/analytics/context';
import { Icon } from '../../../components/analytics/icons';
import { LiveDot } from '../../../components/analytics/LiveDot';
import { PageLabel } from '../../../components/analytics/PageRowView';
import { Empty, grid, Metric, SectionBody, SectionHeader } from '../../../components/analytics/parts';
import { colors, fontSizes, fontWeights, radii, space } from '../../../components/theme/tokens';
import { flagOf, formatCount, pageName, relativeTime } from '../../../services/analytics/figures';

export const LIVE_REFRESH_MS = 20000;
export const LIVE_REDRAW_MS = 15000;

const VERBS: Record<string, string> = {
  page_view: 'viewed',
  add_to_cart: 'added to cart',
  begin_checkout: 'started checkout',
  purchase: 'purchased',
};

export default function LiveVisitorsScreen() {
  const a = useAnalytics();
  const { refresh } = a;
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const fetchTimer = setInterval(refresh, LIVE_REFRESH_MS);
    const drawTimer = setInterval(() => setNow(Date.now()), LIVE_REDRAW_MS);
    return () => {
      clearInterval(fetchTimer);
      clearInterval(drawTimer);
    };
  }, [refresh]);
  return (
    <main style={{ padding: space[4], maxWidth: 1100, margin: '0 auto' }}>
      <SectionHeader title="Live" section={a} badge={<LiveDot text="LIVE" />} />
      <SectionBody section={a}>
        {(d) => {
          const live = d.live;
          const visitors = live?.visitors ?? d.live_visitors ?? 0;
          const windowMin = live?.window_minutes ?? 5;
          const events = live?.events ?? {};
          const active = visitors > 0;
          return (
            <>
              <Card>
                <div style={{ display: 'flex', alignItems: 'center', gap: space[4], flexWrap: 'wrap' }}>
                  <div
                    aria-label={`${visitors} ${visitors === 1 ? 'visitor' : 'visitors'}`}
                    data-testid="live-visitors"
                    style={{
                      width: 112,
                      height: 112,
                      borderRadius: radii.full,
                      border: active ? '6px solid #008060' : `6px dashed ${colors.textSubdued}`,
                      display: 'flex',
                      flexDirection: 'column',
                      alignItems: 'center',
                      justifyContent: 'center',
                    }}
                  >
                    <strong style={{ fontSize: fontSizes[7] }}>{formatCount(visitors)}</strong>
                    <span style={{ fontSize: fontSizes[1] }}>{visitors === 1 ? 'visitor' : 'visitors'}</span>
                  </div>
                  <div>
                    <p style={{ margin: 0 }}>in the last {windowMin} minutes</p>
                    {typeof live?.sessions === 'number' ? (
                      <p style={{ margin: 0, color: colors.textSubdued }}>
                        {formatCount(live.sessions)} unique {live.sessions === 1 ? 'session' : 'sessions'}
                      </p>
                    ) : null}
                  </div>
                </div>
              </Card>
              <div style={grid(150)}>
                <Metric label="Views" value={formatCount(events.page_view ?? 0)} />
                <Metric label="Add to cart" value={formatCount(events.add_to_cart ?? 0)} />
                <Metric label="Checkouts" value={formatCount(events.begin_checkout ?? 0)} />
                <Metric label="Purchases" value={formatCount(events.purchase ?? 0)} />
              </div>
              <div style={grid(320)}>
                <Card title="Active pages">
                  {!live?.active_pages.length ? (
                    <Empty title="No pages viewed right now" />
                  ) : (
                    <ul style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[2] }}>
                      {live.active_pages.map((p) => (
                        <li key={p.path} style={{ display: 'flex', alignItems: 'center', gap: space[2] }}>
                          <span style={{ flex: 1, minWidth: 0 }}>
                            <PageLabel row={p} />
                          </span>
                          <strong>{formatCount(p.views)}</strong>
                        </li>
                      ))}
                    </ul>
                  )}
                </Card>
                <Card title="Where they're from">
                  {!live?.active_countries.length ? (
                    <Empty title="No location data yet" />
                  ) : (
                    <ul style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[1] }}>
                      {live.active_countries.map((c) => (
                        <li
                          key={c.country ?? 'unknown'}
                          style={{ display: 'flex', justifyContent: 'space-between' }}
                        >
                          <span>
                            {flagOf(c.country) ? (
                              <span aria-hidden="true">{flagOf(c.country)} </span>
                            ) : (
                              <Icon name="globe" />
                            )}{' '}
                            {c.country ?? 'Unknown'}
                          </span>
                          <strong>{formatCount(c.count)}</strong>
                        </li>
                      ))}
                    </ul>
                  )}
                  {live?.active_sources.length ? (
                    <div style={{ display: 'flex', gap: space[1], flexWrap: 'wrap', marginTop: space[3] }}>
                      {live.active_sources.slice(0, 4).map((s) => (
                        <span
                          key={s.source}
                          style={{
                            padding: `${space[0]}px ${space[2]}px`,
                            borderRadius: radii.full,
                            background: colors.background,
                            fontSize: fontSizes[1],
                          }}
                        >
                          {s.source || 'direct'} · {formatCount(s.count)}
                        </span>
                      ))}
                    </div>
                  ) : null}
                </Card>
              </div>
              <Card title="Recent activity">
                {!live?.recent_events.length ? (
                  <Empty title={`No activity in the last ${windowMin} minutes`} />
                ) : (
                  <ul
                    aria-label="Recent activity"
                    style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[2] }}
                  >
                    {live.recent_events.map((e, i) => (
                      <li
                        key={`${e.session_id}-${e.created_at}-${i}`}
                        style={{ display: 'flex', gap: space[2], justifyContent: 'space-between' }}
                      >
                        <span>
                          <span style={{ fontWeight: fontWeights.semibold }}>
                            {flagOf(e.country) ? `${flagOf(e.country)} ` : ''}Visitor{' '}
                            {VERBS[e.event] ?? e.event}{' '}
                            {pageName({ page: e.page, path: e.path, title: e.title }) || 'page'}
                          </span>
                          <span
                            style={{ display: 'block', color: colors.textSubdued, fontSize: fontSizes[1] }}
                          >
                            {[e.source, e.device].filter(Boolean).join(' · ')}
                          </span>
                        </span>
                        <span
                          style={{ color: colors.textSubdued, fontSize: fontSizes[1], whiteSpace: 'nowrap' }}
                        >
                          {relativeTime(e.created_at, now)}
                        </span>
                      </li>
                    ))}
                  </ul>
                )}
              </Card>
              <p
                style={{ color: colors.textSubdued, fontSize: fontSizes[1], textAlign: 'center', margin: 0 }}
              >
                Auto-refreshing every 20s · pull to refresh now
              </p>
            </>
          );
        }}
      </SectionBody>
    </main>
  );
}
