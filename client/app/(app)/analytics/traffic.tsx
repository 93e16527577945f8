import { Placeholder } from '../../lib/Placeholder';

export default function TrafficAnalyticsScreen() {
  return <Placeholder title="Traffic analytics" />;
}
