import { Placeholder } from '../../lib/Placeholder';

export default function AccountScreen() {
  return <Placeholder title="Account" />;
}
