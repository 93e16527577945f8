import { Placeholder } from '../../lib/Placeholder';

export default function BuyADomainScreen() {
  return <Placeholder title="Buy a domain" />;
}
