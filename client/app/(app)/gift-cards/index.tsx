import { Placeholder } from '../../lib/Placeholder';

export default function GiftCardsScreen() {
  return <Placeholder title="Gift cards" />;
}
