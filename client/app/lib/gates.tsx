// The session gate of the shop's screens. It wraps the group's own layout, so the shell never has to
// decide whether a session exists. (The sign-in group's layout steps aside for an open session itself.)
import { useEffect } from 'react';
import { Navigate, Outlet, useLocation } from 'react-router-dom';
import { useAuthStore } from '../../stores/auth';
import { kioskRedirect, useKioskStore } from '../../stores/kiosk';

/** The shop's screens: only with a session, and only the till while kiosk mode is on. */
export function AppGate() {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const sellerId = useAuthStore((s) => s.seller?._id ?? '');
  const kioskActive = useKioskStore((s) => s.active);
  const kioskHydrated = useKioskStore((s) => s.hydrated);
  const { pathname } = useLocation();

  useEffect(() => {
    useKioskStore.getState().hydrate();
  }, []);

  if (!isAuthenticated) return <Navigate to="/login" replace />;
  if (!kioskHydrated) return null;
  const kiosk = kioskRedirect(kioskActive, pathname);
  if (kiosk) return <Navigate to={kiosk} replace />;
  // Another shop rebuilds every screen from scratch.
  return <Outlet key={sellerId} />;
}
