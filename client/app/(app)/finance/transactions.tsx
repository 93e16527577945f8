import { Placeholder } from '../../lib/Placeholder';

export default function TransactionsScreen() {
  return <Placeholder title="Transactions" />;
}
