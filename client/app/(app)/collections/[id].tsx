import { Placeholder } from '../../lib/Placeholder';

export default function CollectionScreen() {
  return <Placeholder title="Collection" />;
}
