import { Placeholder } from '../../lib/Placeholder';

export default function HomeScreen() {
  return <Placeholder title="Home" />;
}
