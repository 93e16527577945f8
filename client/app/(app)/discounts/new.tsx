import { Placeholder } from '../../lib/Placeholder';

export default function NewDiscountScreen() {
  return <Placeholder title="New discount" />;
}
