// Logging out asks once; with sales still queued on this device it says how many and asks a second time,
// because a logout deletes them.
import { useState } from 'react';
import { ConfirmDialog } from '../../components/ui/Dialog';
import { queuedLogoutMessage, useAuthStore, type QueuedCounts } from '../../stores/auth';

export function useLogoutDialogs() {
  const [asking, setAsking] = useState(false);
  const [queued, setQueued] = useState<QueuedCounts | null>(null);

  async function confirmFirst() {
    const counts = await useAuthStore.getState().queuedWrites();
    if (counts.total > 0) {
      setQueued(counts);
      return;
    }
    await useAuthStore.getState().logout();
  }

  const dialogs = (
    <>
      <ConfirmDialog
        open={asking}
        onOpenChange={setAsking}
        title="Log out"
        message="Are you sure you want to log out?"
        confirmLabel="Log out"
        destructive
        onConfirm={confirmFirst}
      />
      <ConfirmDialog
        open={queued !== null}
        onOpenChange={(open) => !open && setQueued(null)}
        title="Unsent sales"
        message={queued ? queuedLogoutMessage(queued) : ''}
        confirmLabel="Delete and log out"
        destructive
        onConfirm={async () => {
          await useAuthStore.getState().logout();
        }}
      />
    </>
  );

  return { ask: () => setAsking(true), dialogs };
}
