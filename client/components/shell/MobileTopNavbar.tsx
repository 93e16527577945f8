// The compact top bar: menu, search, bell and assistant; "Unsaved" with Discard and Save while dirty.
import { useState, type ReactNode } from 'react';
import { useUnsavedChangesStore } from '../../stores/unsavedChanges';
import { Icon } from './icons';
import { MobileDrawer } from './MobileDrawer';
import { MobileSearch } from './MobileSearch';
import { NotificationButton } from './NotificationButton';
import { UnsavedChangesActions } from './UnsavedChangesBar';
import { ensureShellStyles } from './styles';

ensureShellStyles();

export function MobileTopNavbar({
  assistantButton,
  inert,
}: {
  assistantButton?: ReactNode;
  /** Covered by a screen that takes the whole window. */
  inert?: boolean;
}) {
  const isDirty = useUnsavedChangesStore((s) => s.isDirty);
  const [drawer, setDrawer] = useState(false);
  const [search, setSearch] = useState(false);
  return (
    <header className="sh-mtop" inert={inert}>
      <button type="button" className="sh-light-btn" aria-label="Open menu" onClick={() => setDrawer(true)}>
        <Icon name="menu" />
      </button>
      {isDirty ? (
        <div className="sh-mtop-unsaved" role="region" aria-label="Unsaved changes">
          <Icon name="warning" size={18} />
          <span style={{ flex: 1 }}>Unsaved</span>
          <UnsavedChangesActions />
        </div>
      ) : (
        <>
          <img src="/wordmark.png" alt="Tendora" style={{ height: 18, filter: 'invert(1)' }} />
          <span className="sh-mtop-title" />
          <button type="button" className="sh-light-btn" aria-label="Search" onClick={() => setSearch(true)}>
            <Icon name="search" />
          </button>
          <NotificationButton tone="light" />
          {assistantButton}
        </>
      )}
      <MobileDrawer visible={drawer} onClose={() => setDrawer(false)} />
      <MobileSearch visible={search} onClose={() => setSearch(false)} />
    </header>
  );
}
