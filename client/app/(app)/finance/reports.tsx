import { Placeholder } from '../../lib/Placeholder';

export default function FinancialReportsScreen() {
  return <Placeholder title="Financial reports" />;
}
