// The empty state of the till's lists, with the first-sync states of a device that never pulled.
import type { ReactNode } from 'react';
import { Button, Spinner } from '../../../../components';
import { getToken, getBaseURL } from '../../../../services/api/session';
import { TillIcon } from './icons';
import { refreshNow, startSync, useSyncStatus } from '../../../../services/sync';

export interface SyncEmptyProps {
  icon: ReactNode;
  emptyText: string;
  searchQuery?: string;
  searchText?: string;
}

export async function retryFirstSync(): Promise<void> {
  await startSync({ getToken, getBaseURL });
  await refreshNow();
}

export function SyncEmpty({ icon, emptyText, searchQuery, searchText = 'No results' }: SyncEmptyProps) {
  const status = useSyncStatus();
  let body: ReactNode;
  if (searchQuery?.trim()) {
    body = (
      <>
        <span className="pos-sync-empty-icon" aria-hidden="true">
          <TillIcon name="search" size={40} />
        </span>
        <p>{searchText}</p>
      </>
    );
  } else if (!status.lastPulledAt && status.forcedOffline) {
    body = (
      <p>
        This device hasn&apos;t synced yet and you&apos;re in offline mode. Switch online to load your store.
      </p>
    );
  } else if (!status.lastPulledAt && status.syncing) {
    body = (
      <>
        <Spinner label={null} />
        <p>Syncing your store…</p>
      </>
    );
  } else if (!status.lastPulledAt) {
    body = (
      <>
        <p>Couldn&apos;t load your store. Check your connection and retry.</p>
        <Button variant="secondary" onClick={() => void retryFirstSync().catch(() => undefined)}>
          Retry
        </Button>
      </>
    );
  } else {
    body = (
      <>
        <span className="pos-sync-empty-icon" aria-hidden="true">
          {icon}
        </span>
        <p>{emptyText}</p>
      </>
    );
  }
  return (
    <div className="pos-sync-empty" role="status">
      {body}
    </div>
  );
}
