// The desktop top bar: wordmark, search (or the save bar), offline switch, till, bell, store menu.
import type { ReactNode } from 'react';
import { useNavigate } from 'react-router-dom';
import { useUnsavedChangesStore } from '../../stores/unsavedChanges';
import { Icon } from './icons';
import { NotificationButton } from './NotificationButton';
import { OfflineToggle } from './OfflineToggle';
import { StoreMenu } from './StoreMenu';
import { UnsavedChangesBar } from './UnsavedChangesBar';
import { ensureShellStyles } from './styles';

ensureShellStyles();

export interface TopNavbarProps {
  onOpenPalette: () => void;
  /** The assistant's button, when the assistant is part of the build. */
  assistantButton?: ReactNode;
  /** Covered by a screen that takes the whole window: out of reach of the keyboard and screen readers. */
  inert?: boolean;
}

export function TopNavbar({ onOpenPalette, assistantButton, inert }: TopNavbarProps) {
  const navigate = useNavigate();
  const isDirty = useUnsavedChangesStore((s) => s.isDirty);
  return (
    <header className="sh-top" inert={inert}>
      <img className="sh-wordmark" src="/wordmark.png" alt="Tendora" />
      <div className="sh-center">
        <button
          type="button"
          className="sh-search"
          data-hidden={isDirty}
          aria-hidden={isDirty}
          tabIndex={isDirty ? -1 : 0}
          onClick={onOpenPalette}
        >
          <Icon name="search" size={18} />
          <span>Search or jump to…</span>
          <span className="sh-kbd" aria-hidden="true">
            ⌘K
          </span>
        </button>
        <UnsavedChangesBar />
      </div>
      <div className="sh-right">
        <OfflineToggle />
        <button type="button" className="sh-dark-btn" onClick={() => void navigate('/pos')}>
          <Icon name="pos" size={18} />
          POS
        </button>
        <NotificationButton />
        <StoreMenu />
        {assistantButton}
      </div>
    </header>
  );
}
