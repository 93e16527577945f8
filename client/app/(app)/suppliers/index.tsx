import { Placeholder } from '../../lib/Placeholder';

export default function SuppliersScreen() {
  return <Placeholder title="Suppliers" />;
}
