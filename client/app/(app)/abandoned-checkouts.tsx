import { Placeholder } from '../lib/Placeholder';

export default function AbandonedCheckoutsScreen() {
  return <Placeholder title="Abandoned checkouts" />;
}
