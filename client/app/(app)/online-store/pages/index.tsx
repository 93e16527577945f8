import { Placeholder } from '../../../lib/Placeholder';

export default function PagesScreen() {
  return <Placeholder title="Pages" />;
}
