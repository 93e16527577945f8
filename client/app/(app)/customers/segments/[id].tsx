import { Placeholder } from '../../../lib/Placeholder';

export default function CustomerSegmentScreen() {
  return <Placeholder title="Customer segment" />;
}
