import { Placeholder } from '../../../lib/Placeholder';

export default function AccountsStatementsScreen() {
  return <Placeholder title="Accounts & statements" />;
}
