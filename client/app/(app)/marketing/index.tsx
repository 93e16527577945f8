import { Placeholder } from '../../lib/Placeholder';

export default function MarketingOverviewScreen() {
  return <Placeholder title="Marketing overview" />;
}
