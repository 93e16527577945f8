import { Placeholder } from '../../lib/Placeholder';

export default function AnalyticsOverviewScreen() {
  return <Placeholder title="Analytics overview" />;
}
