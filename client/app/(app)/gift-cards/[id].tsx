import { Placeholder } from '../../lib/Placeholder';

export default function GiftCardScreen() {
  return <Placeholder title="Gift card" />;
}
