import { Placeholder } from '../../lib/Placeholder';

export default function LocationsScreen() {
  return <Placeholder title="Locations" />;
}
