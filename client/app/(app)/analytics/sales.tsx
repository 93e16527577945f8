import { Card } from '../../../components/ui/display';
import { AreaChart, Donut } from '../../../components/analytics/charts';
import { statusOf } from '../../../components/analytics/colours';
import { useAnalytics } from '../../../components/analytics/context';
import {
  ChangePill,
  Empty,
  grid,
  SectionBody,
  SectionHeader,
  Thumb,
} from '../../../components/analytics/parts';
import { colors, fontSizes, fontWeights, space } from '../../../components/theme/tokens';
import { formatCount, formatMoney } from '../../../services/analytics/figures';

export default function SalesAnalyticsScreen() {
  const a = useAnalytics();
  const money = (n: number) => formatMoney(n, a.currency);
  return (
    <main style={{ padding: space[4], maxWidth: 1100, margin: '0 auto' }}>
      <SectionHeader title="Sales" section={a} />
      <SectionBody section={a}>
        {(d) => (
          <>
            <div style={grid(300)}>
              <Card title="Revenue trend">
                <p
                  style={{
                    margin: `0 0 ${space[2]}px`,
                    display: 'flex',
                    gap: space[2],
                    alignItems: 'center',
                  }}
                >
                  <span style={{ fontSize: fontSizes[6], fontWeight: fontWeights.bold }}>
                    {money(d.summary.total_revenue.value)}
                  </span>
                  <ChangePill change={d.summary.total_revenue.change_pct} />
                </p>
                <AreaChart values={d.daily_revenue} height={100} label="Daily revenue" />
              </Card>
              <Card title="Average order value">
                <p style={{ margin: 0, display: 'flex', gap: space[2], alignItems: 'center' }}>
                  <span style={{ fontSize: fontSizes[6], fontWeight: fontWeights.bold }}>
                    {money(d.summary.average_order_value.value)}
                  </span>
                  <ChangePill change={d.summary.average_order_value.change_pct} />
                </p>
              </Card>
            </div>
            <Card title="Order status">
              {Object.values(d.order_status).some((n) => n > 0) ? (
                <Donut
                  label="Orders by status"
                  items={Object.entries(d.order_status).map(([k, n]) => ({
                    label: statusOf(k).label,
                    value: n,
                    colour: statusOf(k).colour,
                  }))}
                />
              ) : (
                <Empty title="No orders in this period" />
              )}
            </Card>
            <div style={grid(320)}>
              <Card title="Top products">
                {d.top_products.length === 0 ? (
                  <Empty title="No sales in this period" />
                ) : (
                  <ul style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[2] }}>
                    {d.top_products.map((p) => (
                      <li
                        key={p.product_id || p.title}
                        style={{ display: 'flex', gap: space[3], alignItems: 'center' }}
                      >
                        <Thumb src={p.image} />
                        <span style={{ flex: 1, minWidth: 0 }}>
                          <span style={{ display: 'block' }}>{p.title}</span>
                          <span style={{ color: colors.textSubdued, fontSize: fontSizes[1] }}>
                            {formatCount(p.units_sold)} sold
                          </span>
                        </span>
                        <strong>{money(p.revenue)}</strong>
                      </li>
                    ))}
                  </ul>
                )}
              </Card>
              <Card title="Sales by location">
                {d.sales_by_location.length === 0 ? (
                  <Empty title="No location data yet" />
                ) : (
                  <ul style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[2] }}>
                    {d.sales_by_location.map((l) => (
                      <li
                        key={l.country}
                        style={{ display: 'flex', justifyContent: 'space-between', gap: space[2] }}
                      >
                        <span>
                          {l.country}{' '}
                          <span style={{ color: colors.textSubdued, fontSize: fontSizes[1] }}>
                            {formatCount(l.orders)} {l.orders === 1 ? 'order' : 'orders'}
                          </span>
                        </span>
                        <strong>{money(l.revenue)}</strong>
                      </li>
                    ))}
                  </ul>
                )}
              </Card>
            </div>
          </>
        )}
      </SectionBody>
    </main>
  );
}
