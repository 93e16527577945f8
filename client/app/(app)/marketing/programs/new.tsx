import { Placeholder } from '../../../lib/Placeholder';

export default function NewProgramScreen() {
  return <Placeholder title="New program" />;
}
