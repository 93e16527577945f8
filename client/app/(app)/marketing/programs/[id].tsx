import { Placeholder } from '../../../lib/Placeholder';

export default function ProgramScreen() {
  return <Placeholder title="Program" />;
}
