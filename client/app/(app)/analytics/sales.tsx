import { Placeholder } from '../../lib/Placeholder';

export default function SalesAnalyticsScreen() {
  return <Placeholder title="Sales analytics" />;
}
