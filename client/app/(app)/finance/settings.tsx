import { Placeholder } from '../../lib/Placeholder';

export default function FinanceSettingsScreen() {
  return <Placeholder title="Finance settings" />;
}
