// The drawer of the compact frame: the links of the area the current screen belongs to.
import { useEffect } from 'react';
import { createPortal } from 'react-dom';
import { useLocation, useNavigate } from 'react-router-dom';
import { space } from '../theme/tokens';
import { Icon } from './icons';
import { drawerArea, DRAWER_LINKS, DRAWER_TITLES, matchesPath } from './navModel';
import { ensureShellStyles } from './styles';

ensureShellStyles();

const NAVIGATE_DELAY_MS = 100;

export function MobileDrawer({ visible, onClose }: { visible: boolean; onClose: () => void }) {
  const { pathname, search } = useLocation();
  const navigate = useNavigate();
  useEffect(() => {
    if (!visible) return;
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [visible, onClose]);
  if (!visible) return null;
  const area = drawerArea(pathname);
  const links = DRAWER_LINKS[area];
  return createPortal(
    <div className="td-root">
      <div className="sh-drawer-overlay" onClick={onClose} aria-hidden="true" />
      <nav className="sh-drawer" aria-label={`${DRAWER_TITLES[area]} menu`}>
        <div className="sh-drawer-head">
          <span>{DRAWER_TITLES[area]}</span>
          <button type="button" className="sh-light-btn" aria-label="Close menu" onClick={onClose}>
            <Icon name="close" />
          </button>
        </div>
        {links.length === 0 ? (
          <p style={{ padding: space[4], margin: 0 }} className="td-text" data-variant="subdued">
            Pick a section from the tabs below.
          </p>
        ) : null}
        {links.map((l) => (
          <button
            key={l.href}
            type="button"
            className="sh-drawer-link"
            aria-current={matchesPath(l, pathname + search) ? 'page' : undefined}
            onClick={() => {
              onClose();
              setTimeout(() => void navigate(l.href), NAVIGATE_DELAY_MS);
            }}
          >
            {l.label}
          </button>
        ))}
      </nav>
    </div>,
    document.body,
  );
}
