// The frame every settings screen opens in. On a desktop-width window a full-screen view with its own
// menu beside the content; narrower, an index from which each screen is pushed. The same permission
// table lists the menu and guards the paths, so a typed address opens nothing the menu hides.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { Link, Navigate, useLocation, useNavigate } from 'react-router-dom';
import { authAPI, staffSessionSchema } from '../../services/api/auth';
import { useAuthStore } from '../../stores/auth';
import { useResponsive } from '../../stores/responsive';
import { useUnsavedChangesStore } from '../../stores/unsavedChanges';
import { backInApp } from '../shell/backInApp';
import { Icon } from '../shell/icons';
import { useLogoutFlow } from '../shell/StoreMenu';
import { UnsavedChangesActions } from '../shell/UnsavedChangesBar';
import { fullName, signedInPerson, storeInitial, storeTitle, userInitial } from '../shell/account';
import { Button, IconButton } from '../ui/Button';
import { Spinner } from '../ui/Spinner';
import {
  currentEntry,
  entryAllowed,
  firstEntryPath,
  isNestedSettingsPath,
  storeLine,
  visibleEntries,
  type SettingsEntry,
} from './menu';
import { ensureSettingsStyles } from './styles';

ensureSettingsStyles();

export const APP_VERSION_LINE = 'Tendora Seller v1.0.0';
const EXIT_MS = 280;

/**
 * A staff member's keys as the service holds them now: the owner may have changed them since this
 * session opened, and the menu and the guarded paths must follow at once.
 */
function useFreshStaffKeys(): boolean {
  const isStaff = useAuthStore((s) => s.isStaff);
  const [checked, setChecked] = useState(false);
  useEffect(() => {
    if (!isStaff) return;
    let live = true;
    authAPI
      .me()
      .then(
        (res) => {
          const reply =
            typeof res.data === 'object' && res.data !== null ? (res.data as Record<string, unknown>) : {};
          const staff = staffSessionSchema.safeParse(reply.staff);
          const store = useAuthStore.getState();
          if (live && staff.success && store.isStaff) store.setStaff(staff.data);
        },
        // Offline the stored keys stand; a 401 ends the session through the client's own handler.
        () => undefined,
      )
      .finally(() => live && setChecked(true));
    return () => {
      live = false;
    };
  }, [isStaff]);
  return !isStaff || checked;
}

/** The permission check of the session, re-read whenever the signed-in records change. */
export function useMay() {
  const may = useAuthStore((s) => s.hasPermission);
  useAuthStore((s) => s.staff);
  useAuthStore((s) => s.seller);
  return may;
}

const isIndexPath = (pathname: string) => /^\/settings\/?$/.test(pathname);

/** React Router keeps the position in the history; 0 means this tab opened here. */
function StoreCard() {
  const seller = useAuthStore((s) => s.seller);
  const logo = seller?.logo?.url;
  const initial = storeInitial(seller, 'S');
  return (
    <div className="st-card" data-testid="settings-store-card">
      <span className="st-avatar" aria-hidden="true">
        {logo ? <img src={logo} alt="" /> : initial}
      </span>
      <span className="st-card-text">
        <span className="st-card-title">{storeTitle(seller)}</span>
        <span className="st-card-sub">{storeLine(seller)}</span>
      </span>
    </div>
  );
}

function UserCard({ replace }: { replace: boolean }) {
  const seller = useAuthStore((s) => s.seller);
  const staff = useAuthStore((s) => s.staff);
  const person = signedInPerson(seller, staff);
  const avatar = person?.avatar?.url;
  const name = fullName(person);
  return (
    <Link className="st-card" to="/settings/myaccount" replace={replace}>
      <span className="td-visually-hidden">My Account: </span>
      <span className="st-avatar" data-round="true" aria-hidden="true">
        {avatar ? <img src={avatar} alt="" /> : userInitial(person)}
      </span>
      <span className="st-card-text">
        <span className="st-card-title">{name}</span>
        <span className="st-card-sub">{person?.email ?? ''}</span>
      </span>
    </Link>
  );
}

function EntryList({
  entries,
  current,
  replace,
}: {
  entries: SettingsEntry[];
  current: string | null;
  replace: boolean;
}) {
  return (
    <ul className="st-entries">
      {entries.map((e) => (
        <li key={e.key}>
          <Link
            className="st-entry"
            to={`/settings/${e.key}`}
            replace={replace}
            aria-current={e.key === current ? 'page' : undefined}
          >
            <Icon name={e.icon} size={18} filled={e.key === current} />
            {e.label}
          </Link>
        </li>
      ))}
    </ul>
  );
}

/** What a user sees on a settings path they may not open. */
export function LockedCard({ message }: { message: string }) {
  return (
    <div className="st-lock" role="status">
      <span className="st-lock-icon" aria-hidden="true">
        🔒
      </span>
      <strong>{message}</strong>
    </div>
  );
}

function Guarded({ pathname, children }: { pathname: string; children: ReactNode }) {
  const may = useMay();
  if (entryAllowed(pathname, may)) return children;
  return (
    <LockedCard message="You don't have permission to open this page. Ask the store owner for access." />
  );
}

function EntryTitle({ entry }: { entry: SettingsEntry }) {
  return (
    <h1 className="st-main-title">
      <Icon name={entry.icon} size={22} filled />
      {entry.label}
    </h1>
  );
}

// The settings view covers the shell's top bar, so its own head carries Save and Discard while dirty.
function SettingsSaveBar() {
  const isDirty = useUnsavedChangesStore((s) => s.isDirty);
  if (!isDirty) return null;
  return (
    <div className="st-savebar" role="region" aria-label="Unsaved changes">
      <span className="st-savebar-text">Unsaved changes</span>
      <UnsavedChangesActions />
    </div>
  );
}

function DesktopView({ pathname, children }: { pathname: string; children: ReactNode }) {
  const may = useMay();
  const navigate = useNavigate();
  const [leaving, setLeaving] = useState(false);
  const timer = useRef<number | null>(null);
  useEffect(() => () => void (timer.current !== null && window.clearTimeout(timer.current)), []);
  const entry = currentEntry(pathname);

  const close = () => {
    if (leaving) return;
    setLeaving(true);
    timer.current = window.setTimeout(() => {
      backInApp(navigate, '/');
    }, EXIT_MS);
  };

  return (
    <div className="st-view" data-leaving={leaving}>
      <nav className="st-menu" aria-label="Settings">
        <StoreCard />
        <EntryList entries={visibleEntries(may)} current={entry.key} replace />
        <UserCard replace />
      </nav>
      <div className="st-main">
        <header className="st-main-head">
          {isNestedSettingsPath(pathname) ? <span style={{ flex: 1 }} /> : <EntryTitle entry={entry} />}
          <SettingsSaveBar />
          <IconButton label="Close settings" onClick={close}>
            <Icon name="close" size={20} />
          </IconButton>
        </header>
        <div className="st-main-body">
          <Guarded pathname={pathname}>{children}</Guarded>
        </div>
      </div>
    </div>
  );
}

function PushedScreen({ pathname, children }: { pathname: string; children: ReactNode }) {
  const navigate = useNavigate();
  const entry = currentEntry(pathname);
  return (
    <div className="st-pushed">
      <header className="st-main-head">
        <IconButton label="Back" onClick={() => backInApp(navigate, '/settings')}>
          <span aria-hidden="true">←</span>
        </IconButton>
        {isNestedSettingsPath(pathname) ? null : <EntryTitle entry={entry} />}
      </header>
      <div className="st-main-body">
        <Guarded pathname={pathname}>{children}</Guarded>
      </div>
    </div>
  );
}

/** The narrow-window settings index: the cards, every visible entry, and logging out. */
export function SettingsIndex() {
  const may = useMay();
  const logout = useLogoutFlow();
  return (
    <div className="st-index">
      <h1>Settings</h1>
      <StoreCard />
      <nav aria-label="Settings">
        <EntryList entries={visibleEntries(may)} current={null} replace={false} />
      </nav>
      <UserCard replace={false} />
      <Button variant="destructive" onClick={logout.open} fullWidth>
        Log out
      </Button>
      <p className="st-version">{APP_VERSION_LINE}</p>
      {logout.dialogs}
    </div>
  );
}

export function SettingsFrame({ children }: { children: ReactNode }) {
  const { pathname } = useLocation();
  const { isDesktop } = useResponsive();
  const may = useMay();
  const keysKnown = useFreshStaffKeys();
  if (!keysKnown) return <Spinner label="Loading settings" />;
  if (isIndexPath(pathname)) {
    if (isDesktop) return <Navigate to={firstEntryPath(may)} replace />;
    return children;
  }
  if (isDesktop) return <DesktopView pathname={pathname}>{children}</DesktopView>;
  return <PushedScreen pathname={pathname}>{children}</PushedScreen>;
}
