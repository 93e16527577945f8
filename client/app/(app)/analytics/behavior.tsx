import { Placeholder } from '../../lib/Placeholder';

export default function CustomerBehaviorScreen() {
  return <Placeholder title="Customer behavior" />;
}
