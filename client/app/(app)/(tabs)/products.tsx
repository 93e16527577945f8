import { Placeholder } from '../../lib/Placeholder';

export default function ProductsScreen() {
  return <Placeholder title="Products" />;
}
