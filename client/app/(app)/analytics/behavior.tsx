import { Card } from '../../../components/ui/display';
import { AreaChart, Funnel } from '../../../components/analytics/charts';
import { useAnalytics } from '../../../components/analytics/context';
import { PageLabel } from '../../../components/analytics/PageRowView';
import { Empty, grid, SectionBody, SectionHeader } from '../../../components/analytics/parts';
import { colors, fontSizes, space } from '../../../components/theme/tokens';
import { formatCount, formatShare } from '../../../services/analytics/figures';

export default function CustomerBehaviorScreen() {
  const a = useAnalytics();
  return (
    <main style={{ padding: space[4], maxWidth: 1100, margin: '0 auto' }}>
      <SectionHeader title="Behavior" section={a} />
      <SectionBody section={a}>
        {(d) => {
          const total = d.top_pages.reduce((s, p) => s + p.views, 0);
          return (
            <>
              <Card title="Conversion funnel">
                <Funnel counts={d.funnel} />
              </Card>
              <Card
                title="Top pages"
                subtitle={`${formatCount(d.top_pages.length)} ${d.top_pages.length === 1 ? 'page' : 'pages'} · ${formatCount(total)} views`}
              >
                {d.top_pages.length === 0 ? (
                  <Empty title="No page data yet">Traffic to your storefront will appear here.</Empty>
                ) : (
                  <ol style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[2] }}>
                    {d.top_pages.map((p, i) => (
                      <li key={p.path} style={{ display: 'flex', alignItems: 'center', gap: space[2] }}>
                        <span style={{ color: colors.textSubdued, fontSize: fontSizes[1], width: 28 }}>
                          #{i + 1}
                        </span>
                        <span style={{ flex: 1, minWidth: 0 }}>
                          <PageLabel row={p} />
                        </span>
                        <span style={{ textAlign: 'right' }}>
                          <strong style={{ display: 'block' }}>{formatCount(p.views)}</strong>
                          <span style={{ color: colors.textSubdued, fontSize: fontSizes[1] }}>
                            {formatShare(p.views, total)}
                          </span>
                        </span>
                      </li>
                    ))}
                  </ol>
                )}
              </Card>
              <Card title="Daily activity">
                <div style={grid(280)}>
                  <div>
                    <h3 style={{ margin: `0 0 ${space[2]}px`, fontSize: fontSizes[2] }}>Views</h3>
                    <AreaChart values={d.daily_views} label="Daily views" />
                  </div>
                  <div>
                    <h3 style={{ margin: `0 0 ${space[2]}px`, fontSize: fontSizes[2] }}>Orders</h3>
                    <AreaChart values={d.daily_orders} label="Daily orders" />
                  </div>
                </div>
              </Card>
            </>
          );
        }}
      </SectionBody>
    </main>
  );
}
