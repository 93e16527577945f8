import { Placeholder } from '../../lib/Placeholder';

export default function StorePreferencesScreen() {
  return <Placeholder title="Store preferences" />;
}
