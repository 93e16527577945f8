import { Placeholder } from '../../../lib/Placeholder';

export default function EditMenuScreen() {
  return <Placeholder title="Edit menu" />;
}
