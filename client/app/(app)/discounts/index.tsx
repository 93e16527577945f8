import { Placeholder } from '../../lib/Placeholder';

export default function DiscountsScreen() {
  return <Placeholder title="Discounts" />;
}
