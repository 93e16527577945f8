// Keeps the assistant's stores on the signed-in shop and user: a different scope resets the panel, and
// any change of token, seller, staff or staff flag throws away staged drafts.
import { useEffect } from 'react';
import { ivraScopeKey } from '../services/ivra/ids';
import type { PermissionKey } from '../services/records';
import { useAuthStore, type AuthState } from './auth';
import { useIvraStore } from './ivra';
import { clearIvraDrafts, setIvraDraftAccess } from './ivraDrafts';
import { useKioskStore } from './kiosk';

export function scopeOf(
  auth: Pick<AuthState, 'isAuthenticated' | 'seller' | 'staff' | 'isStaff'>,
): string | null {
  if (!auth.isAuthenticated) return null;
  return ivraScopeKey({ sellerId: auth.seller?._id, staffId: auth.staff?._id, isStaff: auth.isStaff });
}

const identity = (a: AuthState) => [a.token, a.seller?._id, a.staff?._id, a.isStaff].join('|');

function apply(auth: AuthState): void {
  const scope = scopeOf(auth);
  setIvraDraftAccess(scope, (permission) => auth.hasPermission(permission as PermissionKey));
  useIvraStore.getState().setScope(scope);
}

/** Started once by the app frame. */
export function useIvraScopeSync(): void {
  useEffect(() => {
    apply(useAuthStore.getState());
    let last = identity(useAuthStore.getState());
    const offAuth = useAuthStore.subscribe((auth) => {
      const now = identity(auth);
      if (now !== last) {
        last = now;
        clearIvraDrafts();
      }
      apply(auth);
    });
    const offKiosk = useKioskStore.subscribe((kiosk, before) => {
      if (kiosk.active && !before.active) useIvraStore.getState().closePanel();
    });
    return () => {
      offAuth();
      offKiosk();
    };
  }, []);
}
