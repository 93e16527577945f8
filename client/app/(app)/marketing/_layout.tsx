// The marketing overview, promotions and share links share one record per period; the programs screens
// below this folder fetch their own.
import { Outlet, useLocation } from 'react-router-dom';
import { MarketingLayout } from '../../../components/analytics/context';

export default function MarketingSectionLayout() {
  const { pathname } = useLocation();
  if (pathname.startsWith('/marketing/programs')) return <Outlet />;
  return (
    <MarketingLayout>
      <Outlet />
    </MarketingLayout>
  );
}
