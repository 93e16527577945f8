// The navigation shell around the signed-in screens.
export { AppShell, type AppShellProps } from './AppShell';
export { TopNavbar } from './TopNavbar';
export { Sidebar } from './Sidebar';
export { MobileTopNavbar } from './MobileTopNavbar';
export { MobileDrawer } from './MobileDrawer';
export { ExpandableTabBar } from './ExpandableTabBar';
export { CommandPalette } from './CommandPalette';
export { OfflineToggle } from './OfflineToggle';
export { ConfirmDialog, type ShellConfirmDialogProps } from './ConfirmDialog';
export { UnsavedChangesBar } from './UnsavedChangesBar';
export { NotificationButton } from './NotificationButton';
export { NotificationDeliveryPill } from './NotificationDeliveryPill';
export { useLogoutFlow } from './StoreMenu';
