// Coordination between tabs of the same shop in a plain browser: a named lock around each
// read-modify-write of shared storage, and a channel that tells the other tabs what changed.
// In the desktop host there is one page, and both fall back to in-page behaviour.

const CHANNEL = 'tendora.sync';

export type TabMessage =
  | { type: 'outbox' }
  | { type: 'local'; table: string; op: 'upsert' | 'delete'; row: Record<string, unknown> };

const localChains = new Map<string, Promise<unknown>>();

/** Runs `work` while holding the named lock, across tabs where the browser offers named locks. */
export function withLock<T>(name: string, work: () => Promise<T>): Promise<T> {
  const locks = typeof navigator === 'undefined' ? undefined : navigator.locks;
  if (locks && typeof locks.request === 'function') {
    return locks.request(`tendora.sync.${name}`, work) as Promise<T>;
  }
  const tail = localChains.get(name) ?? Promise.resolve();
  const run = tail.then(work, work);
  localChains.set(
    name,
    run.catch(() => undefined),
  );
  return run;
}

let channel: BroadcastChannel | null | undefined;
const handlers = new Set<(message: TabMessage) => void>();

function openChannel(): BroadcastChannel | null {
  if (channel !== undefined) return channel;
  channel = typeof BroadcastChannel === 'undefined' ? null : new BroadcastChannel(CHANNEL);
  if (channel) {
    channel.onmessage = (event: MessageEvent<TabMessage>) => {
      for (const handler of handlers) {
        try {
          handler(event.data);
        } catch (err) {
          console.warn('[sync] A message from another tab could not be handled', err);
        }
      }
    };
  }
  return channel;
}

export function tellOtherTabs(message: TabMessage): void {
  try {
    openChannel()?.postMessage(message);
  } catch {
    // A row that cannot be cloned stays in this tab; the other tabs get it with their next pull.
  }
}

export function onOtherTabs(handler: (message: TabMessage) => void): () => void {
  openChannel();
  handlers.add(handler);
  return () => handlers.delete(handler);
}
