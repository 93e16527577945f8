import { Placeholder } from '../../../lib/Placeholder';

export default function EditPageScreen() {
  return <Placeholder title="Edit page" />;
}
