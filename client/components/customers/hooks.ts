// Small view hooks the customer screens share.
import { useAuthStore } from '../../stores/auth';

export interface CustomerRights {
  /** Either customer key: view, create and edit. */
  canView: boolean;
  /** Deleting, erasing personal data, data requests and bulk deletion: `manage_customers`, or the owner. */
  canManage: boolean;
}

export { useDebounced } from '../lists/useDebounced';

export function useCustomerRights(): CustomerRights {
  const canManage = useAuthStore((s) => s.hasPermission('manage_customers'));
  const canView = useAuthStore(
    (s) => s.hasPermission('view_customers') || s.hasPermission('manage_customers'),
  );
  return { canView, canManage };
}
