import { Placeholder } from '../../lib/Placeholder';

export default function ImportProductsScreen() {
  return <Placeholder title="Import products" />;
}
