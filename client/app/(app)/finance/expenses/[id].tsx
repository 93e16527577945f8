import { Placeholder } from '../../../lib/Placeholder';

export default function ExpenseRecordScreen() {
  return <Placeholder title="Expense record" />;
}
