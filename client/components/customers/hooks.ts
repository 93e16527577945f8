// Small view hooks the customer screens share.
import { useEffect, useState } from 'react';
import { useAuthStore } from '../../stores/auth';

export function useDebounced<T>(value: T, ms: number): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), ms);
    return () => clearTimeout(timer);
  }, [value, ms]);
  return settled;
}

export interface CustomerRights {
  /** Either customer key: view, create and edit. */
  canView: boolean;
  /** Deleting, erasing personal data, data requests and bulk deletion: `manage_customers`, or the owner. */
  canManage: boolean;
}

export function useCustomerRights(): CustomerRights {
  const canManage = useAuthStore((s) => s.hasPermission('manage_customers'));
  const canView = useAuthStore(
    (s) => s.hasPermission('view_customers') || s.hasPermission('manage_customers'),
  );
  return { canView, canManage };
}
