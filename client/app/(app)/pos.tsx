import { Placeholder } from '../lib/Placeholder';

export default function PointOfSaleScreen() {
  return <Placeholder title="Point of sale" />;
}
