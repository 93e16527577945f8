// The store button of the top bar: the shop, the person signed in, and logging out. A logout that
// would delete sales still queued on this device asks a second time, naming how many.
import { useEffect, useRef, useState } from 'react';
import { queuedLogoutMessage, useAuthStore, type QueuedCounts } from '../../stores/auth';
import { colors, fontSizes, fontWeights } from '../theme/tokens';
import { Icon } from './icons';
import { ConfirmDialog } from './ConfirmDialog';
import { fullName, signedInPerson, storeInitial, storeTitle } from './account';
import { ensureShellStyles } from './styles';

ensureShellStyles();

interface PendingDiscard {
  queued: QueuedCounts;
  answer: (go: boolean) => void;
}

/** The two logout confirmations; `open` starts the first. */
export function useLogoutFlow() {
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const [discard, setDiscard] = useState<PendingDiscard | null>(null);

  const confirm = async () => {
    setBusy(true);
    try {
      await useAuthStore.getState().logout({
        confirmDiscard: (queued) =>
          new Promise<boolean>((resolve) => {
            setAsking(false);
            setDiscard({ queued, answer: resolve });
          }),
      });
    } finally {
      setBusy(false);
      setAsking(false);
      setDiscard(null);
    }
  };

  const dialogs = (
    <>
      <ConfirmDialog
        visible={asking}
        title="Log out"
        message="Are you sure you want to log out?"
        confirmLabel="Log out"
        busy={busy && discard === null}
        onConfirm={() => void confirm()}
        onCancel={() => setAsking(false)}
      />
      <ConfirmDialog
        visible={discard !== null}
        title={discard && discard.queued.sales > 0 ? 'Sales not yet sent' : 'Changes not yet sent'}
        message={discard ? queuedLogoutMessage(discard.queued) : ''}
        icon={<Icon name="warning" size={28} />}
        confirmLabel="Delete and log out"
        cancelLabel="Stay signed in"
        onConfirm={() => discard?.answer(true)}
        onCancel={() => discard?.answer(false)}
      />
    </>
  );
  return { open: () => setAsking(true), dialogs };
}

export function StoreMenu() {
  const seller = useAuthStore((s) => s.seller);
  const staff = useAuthStore((s) => s.staff);
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  const logout = useLogoutFlow();
  const person = signedInPerson(seller, staff);

  useEffect(() => {
    if (!open) return;
    const close = (event: MouseEvent | KeyboardEvent) => {
      if (
        event instanceof KeyboardEvent ? event.key === 'Escape' : !ref.current?.contains(event.target as Node)
      )
        setOpen(false);
    };
    document.addEventListener('mousedown', close);
    document.addEventListener('keydown', close);
    return () => {
      document.removeEventListener('mousedown', close);
      document.removeEventListener('keydown', close);
    };
  }, [open]);

  const logo = seller?.logo?.url;
  return (
    <div ref={ref} style={{ position: 'relative' }}>
      <button
        type="button"
        className="sh-dark-btn"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((v) => !v)}
      >
        <span className="sh-avatar">{logo ? <img src={logo} alt="" /> : storeInitial(seller)}</span>
        <span style={{ maxWidth: 160, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>
          {storeTitle(seller)}
        </span>
      </button>
      {open ? (
        <div className="sh-menu" role="menu" aria-label="Account">
          <div className="sh-menu-head">
            <div style={{ fontWeight: fontWeights.semibold }}>{fullName(person)}</div>
            <div style={{ color: colors.textSubdued, fontSize: fontSizes[1] }}>{person?.email ?? ''}</div>
          </div>
          <button
            type="button"
            role="menuitem"
            className="sh-menu-item"
            onClick={() => {
              setOpen(false);
              logout.open();
            }}
          >
            <Icon name="logout" size={16} />
            Log out
          </button>
        </div>
      ) : null}
      {logout.dialogs}
    </div>
  );
}
