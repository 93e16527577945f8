import { Placeholder } from '../../../lib/Placeholder';

export default function EditProgramScreen() {
  return <Placeholder title="Edit program" />;
}
