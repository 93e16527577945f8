import { Placeholder } from '../../lib/Placeholder';

export default function CollectionsScreen() {
  return <Placeholder title="Collections" />;
}
