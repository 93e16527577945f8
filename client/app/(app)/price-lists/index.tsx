import { Placeholder } from '../../lib/Placeholder';

export default function PriceListsScreen() {
  return <Placeholder title="Price lists" />;
}
