import { Placeholder } from '../../lib/Placeholder';

export default function PriceListScreen() {
  return <Placeholder title="Price list" />;
}
