import { Placeholder } from '../../../lib/Placeholder';

export default function RecordExpenseScreen() {
  return <Placeholder title="Record expense" />;
}
