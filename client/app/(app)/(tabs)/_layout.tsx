import { Outlet } from 'react-router-dom';

// The stock tab bar stays hidden: the navigation shell draws its own from the tab list (lib/tabs.ts).
export default function TabsLayout() {
  return <Outlet />;
}
