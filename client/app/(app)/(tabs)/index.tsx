import { HomeDashboard } from '../../../components/dashboard/HomeDashboard';

export default function HomeScreen() {
  return <HomeDashboard />;
}
