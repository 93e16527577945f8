import { Placeholder } from '../../lib/Placeholder';

export default function MyAccountScreen() {
  return <Placeholder title="My account" />;
}
