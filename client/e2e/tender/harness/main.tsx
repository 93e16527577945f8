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
import { setForcedOffline } from '../../../services/sync';
import { useAuthStore } from '../../../stores/auth';

// In the desktop host the page cannot be given an init script, so the cloud's address comes along
// in the first address and is kept for the rest of the run.
const cloudParam = new URLSearchParams(location.search).get('cloud');
if (cloudParam) sessionStorage.setItem('tender.cloud', cloudParam);
const cloud = cloudParam ?? sessionStorage.getItem('tender.cloud');
if (cloud) globalThis.__TENDORA_TEST_SERVICE_HOST__ = cloud;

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
    /** The offline-mode switch, for cutting the network where the browser cannot be told to. */
    tendoraHarness?: { setForcedOffline: typeof setForcedOffline };
  }
}
window.tendoraBench = { medianCashSale };
window.tendoraHarness = { setForcedOffline };
