import { UsersScreen } from './components/UsersScreen';

export default function UsersPermissionsScreen() {
  return <UsersScreen />;
}
