import { Placeholder } from '../../lib/Placeholder';

export default function NewCollectionScreen() {
  return <Placeholder title="New collection" />;
}
