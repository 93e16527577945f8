import { Placeholder } from '../../lib/Placeholder';

export default function ProductScreen() {
  return <Placeholder title="Product" />;
}
