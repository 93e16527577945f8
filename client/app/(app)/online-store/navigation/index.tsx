import { Placeholder } from '../../../lib/Placeholder';

export default function NavigationScreen() {
  return <Placeholder title="Navigation" />;
}
