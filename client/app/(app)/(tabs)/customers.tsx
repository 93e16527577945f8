import { Navigate } from 'react-router-dom';
import { useAuthStore } from '../../../stores/auth';
import { Placeholder } from '../../lib/Placeholder';

export default function CustomersScreen() {
  const allowed = useAuthStore(
    (s) => s.hasPermission('view_customers') || s.hasPermission('manage_customers'),
  );
  if (!allowed) return <Navigate to="/" replace />;
  return <Placeholder title="Customers" />;
}
