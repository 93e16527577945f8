import { Placeholder } from '../../lib/Placeholder';

export default function NewGiftCardScreen() {
  return <Placeholder title="New gift card" />;
}
