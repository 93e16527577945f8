import { useEffect } from 'react';
import { Navigate, Outlet } from 'react-router-dom';
import { HOME_PATH, useAfterSignInStore } from '@/components/auth/afterSignIn';
import { useAuthStore } from '@/stores/auth';

// With a session open the sign-in screens step aside: a completed sign-in, registration or restoration
// leaves by this rule alone, to the home screen unless the finishing screen chose another place.
export default function AuthLayout() {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const path = useAfterSignInStore((s) => s.path);
  useEffect(() => {
    // Navigate below has already used the chosen place; the next sign-in goes home again.
    if (isAuthenticated && path !== HOME_PATH) useAfterSignInStore.getState().setPath(HOME_PATH);
  }, [isAuthenticated, path]);
  if (isAuthenticated) return <Navigate to={path} replace />;
  return <Outlet />;
}
