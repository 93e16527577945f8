import { Placeholder } from '../../lib/Placeholder';

export default function NewCustomerScreen() {
  return <Placeholder title="New customer" />;
}
