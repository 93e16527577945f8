import { Placeholder } from '../../lib/Placeholder';

export default function ShareLinksScreen() {
  return <Placeholder title="Share links" />;
}
