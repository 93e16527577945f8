import { Navigate, Outlet, useLocation } from 'react-router-dom';
import { afterSignInPath, useAfterSignInStore } from '@/components/auth/afterSignIn';
import { useAuthStore } from '@/stores/auth';
import { StackTransition } from '../lib/StackTransition';

// With a session open the sign-in screens step aside: a completed sign-in, registration or restoration
// leaves by this rule alone, to the home screen unless the finishing screen chose another place.
export default function AuthLayout() {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const token = useAuthStore((s) => s.token);
  const target = useAfterSignInStore((s) => s.target);
  const { pathname } = useLocation();
  if (isAuthenticated) return <Navigate to={afterSignInPath(target, token)} replace />;
  return (
    <StackTransition entry={pathname} motion="slide" durationMs={300}>
      <Outlet />
    </StackTransition>
  );
}
