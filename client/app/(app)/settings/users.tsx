import { Placeholder } from '../../lib/Placeholder';

export default function UsersPermissionsScreen() {
  return <Placeholder title="Users & permissions" />;
}
