import { Placeholder } from '../../lib/Placeholder';

export default function DiscountScreen() {
  return <Placeholder title="Discount" />;
}
