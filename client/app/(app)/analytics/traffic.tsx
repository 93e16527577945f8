import { Card } from '../../../components/ui/display';
import { Bars, Donut } from '../../../components/analytics/charts';
import { DEVICE_COLOURS, sourceColour, sourceIcon } from '../../../components/analytics/colours';
import { useAnalytics } from '../../../components/analytics/context';
import { Empty, grid, SectionBody, SectionHeader } from '../../../components/analytics/parts';
import { space } from '../../../components/theme/tokens';
import { capitalise } from '../../../services/analytics/figures';

export default function TrafficAnalyticsScreen() {
  const a = useAnalytics();
  return (
    <main style={{ padding: space[4], maxWidth: 1100, margin: '0 auto' }}>
      <SectionHeader title="Traffic" section={a} />
      <SectionBody section={a}>
        {(d) => (
          <>
            <Card title="Traffic sources">
              {d.traffic_sources.length === 0 ? (
                <Empty title="No traffic data yet" />
              ) : (
                <div style={grid(260)}>
                  <Donut
                    label="Visits by source"
                    items={d.traffic_sources.map((s) => ({
                      label: capitalise(s.source),
                      value: s.count,
                      colour: sourceColour(s.source),
                    }))}
                  />
                  <Bars
                    rows={d.traffic_sources.map((s) => ({
                      key: s.source,
                      label: capitalise(s.source),
                      value: s.count,
                      colour: sourceColour(s.source),
                      icon: sourceIcon(s.source),
                    }))}
                  />
                </div>
              )}
            </Card>
            <div style={grid(300)}>
              <Card title="Devices">
                <Donut
                  label="Visits by device"
                  items={Object.entries(d.devices).map(([k, n]) => ({
                    label: capitalise(k),
                    value: n,
                    colour: DEVICE_COLOURS[k] ?? '#6B7280',
                  }))}
                />
              </Card>
              <Card title="New vs Returning">
                <Donut
                  label="New and returning visitors"
                  items={[
                    { label: 'New', value: d.visitors.new, colour: '#008060' },
                    { label: 'Returning', value: d.visitors.returning, colour: '#2C6ECB' },
                  ]}
                />
              </Card>
            </div>
            <Card title="Visitors by country">
              {d.visitors_by_country.length === 0 ? (
                <Empty title="No location data yet" />
              ) : (
                <Bars
                  rows={d.visitors_by_country.map((c) => ({
                    key: c.country ?? 'unknown',
                    label: c.country ?? 'Unknown',
                    value: c.views,
                    icon: 'pin',
                  }))}
                />
              )}
            </Card>
          </>
        )}
      </SectionBody>
    </main>
  );
}
