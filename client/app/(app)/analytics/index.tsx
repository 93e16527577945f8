import { Card } from '../../../components/ui/display';
import { AreaChart } from '../../../components/analytics/charts';
import { useAnalytics } from '../../../components/analytics/context';
import { Empty, grid, Metric, SectionBody, SectionHeader, Thumb } from '../../../components/analytics/parts';
import { LiveDot } from '../../../components/analytics/LiveDot';
import { colors, space } from '../../../components/theme/tokens';
import { formatCount, formatMoney, formatPct1 } from '../../../services/analytics/figures';

export default function AnalyticsOverviewScreen() {
  const a = useAnalytics();
  const live = a.data?.live_visitors ?? 0;
  return (
    <main style={{ padding: space[4], maxWidth: 1100, margin: '0 auto' }}>
      <SectionHeader
        title="Overview"
        section={a}
        badge={live > 0 ? <LiveDot text={`${live} ${live === 1 ? 'visitor' : 'visitors'} now`} /> : null}
      />
      <SectionBody section={a}>
        {(d) => (
          <>
            <div style={grid(180)}>
              <Metric
                label="Store views"
                value={formatCount(d.summary.store_views.value)}
                change={d.summary.store_views.change_pct}
                spark={d.daily_views}
              />
              <Metric
                label="Orders"
                value={formatCount(d.summary.total_orders.value)}
                change={d.summary.total_orders.change_pct}
                spark={d.daily_orders}
              />
              <Metric label="Conversion" value={formatPct1(d.summary.conversion_rate)} />
              <Metric
                label="Revenue"
                value={formatMoney(d.summary.total_revenue.value, a.currency)}
                change={d.summary.total_revenue.change_pct}
                spark={d.daily_revenue}
              />
              <Metric
                label="Customers"
                value={formatCount(d.summary.total_customers.value)}
                change={d.summary.total_customers.change_pct}
              />
            </div>
            <div style={grid(320)}>
              <Card title="Views">
                <AreaChart values={d.daily_views} label="Daily store views" />
              </Card>
              <Card title="Revenue">
                <AreaChart values={d.daily_revenue} label="Daily revenue" />
              </Card>
            </div>
            <Card title="Top products">
              {d.top_products.length === 0 ? (
                <Empty title="No sales in this period" />
              ) : (
                <ul style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[2] }}>
                  {d.top_products.slice(0, 3).map((p) => (
                    <li
                      key={p.product_id || p.title}
                      style={{ display: 'flex', alignItems: 'center', gap: space[3] }}
                    >
                      <Thumb src={p.image} />
                      <span style={{ flex: 1, minWidth: 0 }}>{p.title}</span>
                      <strong style={{ color: colors.text }}>{formatMoney(p.revenue, a.currency)}</strong>
                    </li>
                  ))}
                </ul>
              )}
            </Card>
          </>
        )}
      </SectionBody>
    </main>
  );
}
