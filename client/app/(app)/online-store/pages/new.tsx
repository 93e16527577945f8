import { Placeholder } from '../../../lib/Placeholder';

export default function NewPageScreen() {
  return <Placeholder title="New page" />;
}
