// The desktop navigation tree: sections of items, their sub-items, Settings and the user card.
import { useEffect, useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { useAuthStore } from '../../stores/auth';
import { usePinnedToolsStore } from '../../stores/pinnedTools';
import { Icon } from './icons';
import { fullName, signedInPerson, userInitial } from './account';
import { isSettingsPath, itemState, visibleSections, type SidebarItem } from './navModel';
import { ensureShellStyles } from './styles';

ensureShellStyles();

const SUB_ROW = 32;

function Item({
  item,
  path,
  expanded,
  onToggle,
}: {
  item: SidebarItem;
  path: string;
  expanded: boolean;
  onToggle: () => void;
}) {
  const navigate = useNavigate();
  const state = itemState(item, path);
  const children = item.children ?? [];
  const showChildren = children.length > 0 && (expanded || state.highlighted);
  return (
    <li>
      <button
        type="button"
        className="sh-nav-row"
        data-highlighted={state.highlighted}
        data-selected={state.selected}
        aria-current={state.selected ? 'page' : undefined}
        aria-expanded={children.length ? showChildren : undefined}
        onClick={() => {
          void navigate(item.href);
          if (children.length) onToggle();
        }}
      >
        <Icon name={item.icon} filled={state.highlighted} />
        {item.label}
      </button>
      {showChildren ? (
        <div className="sh-subs">
          {state.activeChild >= 0 ? (
            <span
              className="sh-rail"
              aria-hidden="true"
              style={{ height: state.activeChild * SUB_ROW + SUB_ROW / 2 }}
            />
          ) : null}
          <ul style={{ listStyle: 'none', margin: 0, padding: 0 }} aria-label={`${item.label} pages`}>
            {children.map((child, i) => (
              <li key={child.href}>
                <button
                  type="button"
                  className="sh-nav-row sh-sub"
                  data-highlighted={i === state.activeChild}
                  aria-current={i === state.activeChild ? 'page' : undefined}
                  onClick={() => void navigate(child.href)}
                >
                  {child.label}
                </button>
              </li>
            ))}
          </ul>
        </div>
      ) : null}
    </li>
  );
}

/** `inert`: covered by a screen that takes the whole window. */
export function Sidebar({ inert }: { inert?: boolean }) {
  const { pathname, search } = useLocation();
  const path = pathname + search;
  const navigate = useNavigate();
  const pinned = usePinnedToolsStore((s) => s.pinnedSlugs);
  const hasPermission = useAuthStore((s) => s.hasPermission);
  const person = useAuthStore((s) => signedInPerson(s.seller, s.staff));
  const [expanded, setExpanded] = useState<Record<string, boolean>>({});

  useEffect(() => usePinnedToolsStore.getState().hydrate(), []);

  const settingsActive = isSettingsPath(pathname);
  const avatar = person?.avatar?.url;
  return (
    <nav className="sh-side" aria-label="Main" inert={inert}>
      <div className="sh-side-scroll">
        {visibleSections(pinned, hasPermission).map((section) => (
          <div key={section.title ?? 'main'}>
            {section.title ? <div className="sh-side-title">{section.title}</div> : null}
            <ul style={{ listStyle: 'none', margin: 0, padding: 0 }}>
              {section.items.map((item) => (
                <Item
                  key={item.key}
                  item={item}
                  path={path}
                  expanded={expanded[item.key] ?? false}
                  onToggle={() => setExpanded((e) => ({ ...e, [item.key]: !e[item.key] }))}
                />
              ))}
            </ul>
          </div>
        ))}
      </div>
      <div className="sh-side-foot">
        <button
          type="button"
          className="sh-nav-row"
          data-highlighted={settingsActive}
          data-selected={settingsActive}
          aria-current={settingsActive ? 'page' : undefined}
          onClick={() => void navigate('/settings')}
        >
          <Icon name="settings" filled={settingsActive} />
          Settings
        </button>
        <button type="button" className="sh-user" onClick={() => void navigate('/settings/myaccount')}>
          <span className="sh-avatar">{avatar ? <img src={avatar} alt="" /> : userInitial(person)}</span>
          <span style={{ overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>
            {fullName(person)}
          </span>
        </button>
      </div>
    </nav>
  );
}
