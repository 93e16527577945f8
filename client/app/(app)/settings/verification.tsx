import { Placeholder } from '../../lib/Placeholder';

export default function BusinessVerificationScreen() {
  return <Placeholder title="Business verification" />;
}
