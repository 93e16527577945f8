// The analytics section keeps one record per period for all five screens, so moving between them never
// refetches.
import { Outlet } from 'react-router-dom';
import { AnalyticsLayout } from '../../../components/analytics/context';

export default function AnalyticsSectionLayout() {
  return (
    <AnalyticsLayout>
      <Outlet />
    </AnalyticsLayout>
  );
}
