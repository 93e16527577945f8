// The frame of every signed-in screen: on desktop widths the top bar and the sidebar, on narrower
// windows the compact top bar and the tab bar. It also runs the notification poller, the Command+K
// shortcut and the router guard that keeps a dirty form from being left.
import { useEffect, useState, type ReactNode } from 'react';
import { useBlocker, useLocation } from 'react-router-dom';
import { useNotificationsPoller } from '../../stores/notificationsPoller';
import { useResponsive } from '../../stores/responsive';
import { useUnsavedChangesStore } from '../../stores/unsavedChanges';
import { Toaster } from '../ui/Toaster';
import { toast } from '../ui/toastStore';
import { CommandPalette } from './CommandPalette';
import { ExpandableTabBar } from './ExpandableTabBar';
import { MobileTopNavbar } from './MobileTopNavbar';
import { isFullScreenPath, isSettingsPath, isTillPath } from './navModel';
import { Sidebar } from './Sidebar';
import { TopNavbar } from './TopNavbar';
import { ensureShellStyles } from './styles';

ensureShellStyles();

export interface AppShellProps {
  children: ReactNode;
  /** The assistant's button for the top bars, and its panel docked beside the screen. */
  assistantButton?: ReactNode;
  assistantPanel?: ReactNode;
  /** The assistant panel is open for the focused screen: the mobile tab bar steps aside. */
  assistantOpen?: boolean;
}

function useUnsavedRouterGuard(): void {
  const blocker = useBlocker(
    ({ currentLocation, nextLocation }) =>
      useUnsavedChangesStore.getState().isDirty &&
      (currentLocation.pathname !== nextLocation.pathname || currentLocation.search !== nextLocation.search),
  );
  useEffect(() => {
    if (blocker.state !== 'blocked') return;
    blocker.reset();
    const top = useUnsavedChangesStore.getState().entries.at(-1);
    toast(top?.leaveMessage?.() ?? 'Save or discard your changes first', { tone: 'warning' });
  }, [blocker]);
}

export function AppShell({
  children,
  assistantButton,
  assistantPanel,
  assistantOpen = false,
}: AppShellProps) {
  const { isDesktop, layout } = useResponsive();
  const { pathname } = useLocation();
  const [palette, setPalette] = useState(false);
  useNotificationsPoller();
  useUnsavedRouterGuard();

  const fullScreen = isFullScreenPath(pathname);
  // The till covers the top bar, and with it the palette's way in.
  const covered = isTillPath(pathname);

  useEffect(() => {
    if (!isDesktop || covered) return;
    const onKey = (e: KeyboardEvent) => {
      if ((e.metaKey || e.ctrlKey) && !e.altKey && e.key.toLowerCase() === 'k') {
        e.preventDefault();
        setPalette((open) => !open);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [isDesktop, covered]);

  // One tree for every layout: the screen keeps its place in it, so crossing the desktop width
  // (a window resized, a tablet turned) never remounts it and drops what the cashier typed.
  const tabBar = !isDesktop && !fullScreen && !isSettingsPath(pathname) && !assistantOpen;
  return (
    <div className="sh-frame td-root" data-layout={layout} data-full={fullScreen ? 'true' : undefined}>
      {fullScreen ? null : isDesktop ? (
        <TopNavbar onOpenPalette={() => setPalette(true)} assistantButton={assistantButton} inert={covered} />
      ) : (
        <MobileTopNavbar assistantButton={assistantButton} inert={covered} />
      )}
      <div className={isDesktop || fullScreen ? 'sh-body' : 'sh-mbody'}>
        {isDesktop && !fullScreen ? <Sidebar inert={covered} /> : null}
        <main
          className={isDesktop || fullScreen ? 'sh-content' : 'sh-mcontent'}
          data-full={fullScreen ? 'true' : undefined}
        >
          <div
            className={isDesktop || fullScreen ? 'sh-content-inner' : 'sh-mcontent-inner'}
            data-full={fullScreen ? 'true' : undefined}
          >
            {children}
          </div>
        </main>
        {fullScreen ? null : assistantPanel}
      </div>
      {isDesktop && !fullScreen ? (
        <CommandPalette visible={palette} onClose={() => setPalette(false)} />
      ) : null}
      {tabBar ? <ExpandableTabBar inert={covered} /> : null}
      {fullScreen ? null : <Toaster />}
    </div>
  );
}
