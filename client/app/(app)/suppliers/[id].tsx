import { Placeholder } from '../../lib/Placeholder';

export default function SupplierScreen() {
  return <Placeholder title="Supplier" />;
}
