import { Placeholder } from '../../lib/Placeholder';

export default function DomainsScreen() {
  return <Placeholder title="Domains" />;
}
