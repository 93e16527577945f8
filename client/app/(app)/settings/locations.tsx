import { LocationsScreen } from './components/LocationsScreen';

export default function Locations() {
  return <LocationsScreen />;
}
