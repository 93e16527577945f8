import { Placeholder } from '../../../lib/Placeholder';

export default function AccountStatementsScreen() {
  return <Placeholder title="Account statements" />;
}
