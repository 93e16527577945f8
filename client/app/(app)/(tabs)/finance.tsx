import { Placeholder } from '../../lib/Placeholder';

export default function FinancesScreen() {
  return <Placeholder title="Finances" />;
}
