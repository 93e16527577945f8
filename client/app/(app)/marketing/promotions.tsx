import { Placeholder } from '../../lib/Placeholder';

export default function PromotionsScreen() {
  return <Placeholder title="Promotions" />;
}
