import { Placeholder } from '../../../lib/Placeholder';

export default function ExpensesScreen() {
  return <Placeholder title="Expenses" />;
}
