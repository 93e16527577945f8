// The real till screen, signed in from stored keys with the sync engine running, with "CHARGE"
// opening the tender sheet; the browser suite walks the whole road of a sale through it.
import '@fontsource/plus-jakarta-sans/400.css';
import '@fontsource/plus-jakarta-sans/700.css';
import '@fontsource/plus-jakarta-sans/800.css';
import { useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, Outlet, RouterProvider, useLocation } from 'react-router-dom';
import PointOfSaleScreen from '../../../app/(app)/pos/index';
import { medianCashSale } from '../../../services/tender/bench';
import { useAuthStore } from '../../../stores/auth';

function Signed() {
  const ready = useAuthStore((s) => s.isReady);
  const signedIn = useAuthStore((s) => s.isAuthenticated);
  useEffect(() => {
    void useAuthStore.getState().initialize();
  }, []);
  if (!ready) return <p>Starting</p>;
  if (!signedIn) return <p>Signed out</p>;
  return <Outlet />;
}

function Stub() {
  return <h1>Screen {useLocation().pathname}</h1>;
}

const router = createBrowserRouter([
  {
    path: '/',
    Component: Signed,
    children: [
      { path: 'pos', Component: PointOfSaleScreen },
      { path: '*', Component: Stub },
    ],
  },
]);

const container = document.getElementById('root');
if (!container) throw new Error('The harness page has no #root element.');
createRoot(container).render(<RouterProvider router={router} />);

declare global {
  interface Window {
    tendoraBench?: { medianCashSale: typeof medianCashSale };
  }
}
window.tendoraBench = { medianCashSale };
