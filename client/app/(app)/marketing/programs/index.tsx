import { Placeholder } from '../../../lib/Placeholder';

export default function ProgramsScreen() {
  return <Placeholder title="Programs" />;
}
