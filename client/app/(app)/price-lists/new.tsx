import { Placeholder } from '../../lib/Placeholder';

export default function NewPriceListScreen() {
  return <Placeholder title="New price list" />;
}
