// The bottom tab bar of the compact frame: four primary tabs and "More" with the rest of the shop.
import { useEffect, useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { setForcedOffline, useSyncStatus } from '../../services/sync';
import { useAuthStore } from '../../stores/auth';
import { usePinnedToolsStore } from '../../stores/pinnedTools';
import { Sheet } from '../ui/Sheet';
import { Switch } from '../ui/controls';
import { space } from '../theme/tokens';
import { Icon } from './icons';
import { activeTab, moreLabel, moreSheet, offlineRowSubtitle, PRIMARY_TABS } from './navModel';
import { ensureShellStyles, TAB_BAR_HEIGHT } from './styles';

ensureShellStyles();

const NAVIGATE_DELAY_MS = 100;

/** `inert`: covered by a screen that takes the whole window. */
export function ExpandableTabBar({ inert }: { inert?: boolean }) {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const hasPermission = useAuthStore((s) => s.hasPermission);
  // hasPermission itself never changes; this re-renders the bar when the staff rights do.
  useAuthStore((s) => s.staff?.permissions);
  const pinned = usePinnedToolsStore((s) => s.pinnedSlugs);
  const status = useSyncStatus();
  const [sheet, setSheet] = useState(false);
  useEffect(() => usePinnedToolsStore.getState().hydrate(), []);

  const active = activeTab(pathname);
  const tabs = PRIMARY_TABS.filter((t) => !t.anyOf || t.anyOf.some(hasPermission));
  const go = (href: string) => {
    setSheet(false);
    setTimeout(() => void navigate(href), NAVIGATE_DELAY_MS);
  };

  return (
    <nav
      className="sh-tabbar"
      inert={inert}
      aria-label="Tabs"
      style={{ paddingBottom: `max(8px, env(safe-area-inset-bottom))`, minHeight: TAB_BAR_HEIGHT }}
    >
      {tabs.map((t) => (
        <button
          key={t.key}
          type="button"
          className="sh-tab"
          aria-current={active === t.key ? 'page' : undefined}
          onClick={() => void navigate(t.href)}
        >
          <Icon name={t.icon} filled={active === t.key} />
          {t.label}
        </button>
      ))}
      <button
        type="button"
        className="sh-tab"
        aria-current={active === 'more' ? 'page' : undefined}
        aria-haspopup="dialog"
        onClick={() => setSheet(true)}
      >
        <Icon name="more" filled={active === 'more'} />
        {moreLabel(pathname)}
      </button>
      <Sheet open={sheet} onOpenChange={setSheet} title="More">
        {moreSheet(pinned).map((section, i) => (
          <div key={section.title ?? `s${i}`}>
            {section.title ? <div className="sh-sheet-title">{section.title}</div> : null}
            {section.entries.map((e) => (
              <button key={e.href} type="button" className="sh-drawer-link" onClick={() => go(e.href)}>
                <Icon name={e.icon} />
                {e.label}
              </button>
            ))}
          </div>
        ))}
        <div style={{ padding: `${space[3]}px ${space[4]}px` }}>
          <Switch
            label="Offline mode"
            description={offlineRowSubtitle(status.forcedOffline, status.pending, status.online)}
            checked={status.forcedOffline}
            onChange={setForcedOffline}
          />
        </div>
      </Sheet>
    </nav>
  );
}
