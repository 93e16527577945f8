import { Placeholder } from '../../lib/Placeholder';

export default function LiveVisitorsScreen() {
  return <Placeholder title="Live visitors" />;
}
