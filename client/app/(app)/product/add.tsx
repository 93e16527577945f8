import { Placeholder } from '../../lib/Placeholder';

export default function AddProductScreen() {
  return <Placeholder title="Add product" />;
}
