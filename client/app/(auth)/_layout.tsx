import { Navigate, Outlet } from 'react-router-dom';
import { afterSignInPath, useAfterSignInStore } from '@/components/auth/afterSignIn';
import { useAuthStore } from '@/stores/auth';

// With a session open the sign-in screens step aside: a completed sign-in, registration or restoration
// leaves by this rule alone, to the home screen unless the finishing screen chose another place.
export default function AuthLayout() {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const token = useAuthStore((s) => s.token);
  const target = useAfterSignInStore((s) => s.target);
  if (isAuthenticated) return <Navigate to={afterSignInPath(target, token)} replace />;
  return <Outlet />;
}
