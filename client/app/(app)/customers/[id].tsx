import { Placeholder } from '../../lib/Placeholder';

export default function CustomerScreen() {
  return <Placeholder title="Customer" />;
}
