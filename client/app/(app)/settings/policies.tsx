import { Placeholder } from '../../lib/Placeholder';

export default function PoliciesScreen() {
  return <Placeholder title="Policies" />;
}
