import { Card } from '../../../components/ui/display';
import { AreaChart, Donut } from '../../../components/analytics/charts';
import { sourceColour } from '../../../components/analytics/colours';
import { useMarketing } from '../../../components/analytics/context';
import { Empty, grid, Metric, SectionBody, SectionHeader, Table } from '../../../components/analytics/parts';
import { space } from '../../../components/theme/tokens';
import { capitalise, formatCount, formatMoney, formatPct1 } from '../../../services/analytics/figures';

export default function MarketingOverviewScreen() {
  const m = useMarketing();
  return (
    <main style={{ padding: space[4], maxWidth: 1100, margin: '0 auto' }}>
      <SectionHeader title="Marketing" section={m} />
      <SectionBody section={m}>
        {(d) => {
          const channels = [...d.channel_attribution].sort((a, b) => b.revenue - a.revenue);
          const earning = channels.filter((c) => c.revenue > 0);
          return (
            <>
              <div style={grid(180)}>
                <Metric label="Link clicks" value={formatCount(d.summary.total_link_clicks)} />
                <Metric label="Orders" value={formatCount(d.summary.marketing_orders)} />
                <Metric label="Revenue" value={formatMoney(d.summary.marketing_revenue)} />
                <Metric label="Conversion" value={formatPct1(d.summary.marketing_conversion_rate)} />
              </div>
              <Card title="Channel attribution">
                {channels.length === 0 ? (
                  <Empty title="No channel data yet" />
                ) : (
                  <Table
                    head={['SOURCE', 'VISITS', 'ORDERS', 'REVENUE', 'CONV', 'AOV']}
                    rows={channels.map((c) => [
                      capitalise(c.source),
                      formatCount(c.visits),
                      formatCount(c.orders),
                      formatMoney(c.revenue),
                      formatPct1(c.conversion_rate),
                      formatMoney(c.aov),
                    ])}
                  />
                )}
              </Card>
              <div style={grid(320)}>
                <Card title="Revenue by channel">
                  {earning.length === 0 ? (
                    <Empty title="No revenue data" />
                  ) : (
                    <Donut
                      label="Revenue by channel"
                      items={earning.map((c) => ({
                        label: capitalise(c.source),
                        value: c.revenue,
                        colour: sourceColour(c.source),
                      }))}
                    />
                  )}
                </Card>
                <Card title="Marketing traffic">
                  <AreaChart values={d.daily_marketing_views} label="Daily marketing views" />
                </Card>
              </div>
            </>
          );
        }}
      </SectionBody>
    </main>
  );
}
