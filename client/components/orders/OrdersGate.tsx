// The order screens are for staff who may manage orders; the service refuses the rest anyway, so
// this only spares them a screen of failures.
import type { ReactNode } from 'react';
import { useAuthStore } from '../../stores/auth';
import { EmptyState } from '../ui/display';
import { ensureOrderStyles } from './styles';

ensureOrderStyles();

export function OrdersGate({ children }: { children: ReactNode }) {
  const allowed = useAuthStore((s) => s.hasPermission('manage_orders'));
  if (allowed) return <>{children}</>;
  return (
    <div className="ol-screen td-root">
      <EmptyState title="No access to orders">
        Ask the shop owner for the permission to manage orders.
      </EmptyState>
    </div>
  );
}
