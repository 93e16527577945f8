// "Share store": the system share sheet on touch devices, else the clipboard, else the address shown.

export interface ShareDeps {
  /** The system share sheet, only on a touch device that has one. */
  share?: (data: { title: string; url: string }) => Promise<void>;
  copy: (text: string) => Promise<boolean>;
}

export type ShareOutcome =
  | { kind: 'no-address'; notice: string }
  | { kind: 'shared' }
  | { kind: 'cancelled' }
  | { kind: 'copied'; notice: string }
  | { kind: 'copy-failed'; notice: string; prompt: string }
  | { kind: 'failed'; notice: string };

const isAbort = (err: unknown) => err instanceof Error && err.name === 'AbortError';

export async function shareStore(storeUrl: string, deps: ShareDeps): Promise<ShareOutcome> {
  if (!storeUrl) return { kind: 'no-address', notice: 'Add a domain first to share your store link.' };
  const url = `https://${storeUrl}`;
  try {
    if (deps.share) {
      try {
        await deps.share({ title: 'My store', url });
        return { kind: 'shared' };
      } catch (err) {
        if (isAbort(err)) return { kind: 'cancelled' };
        // Any other share failure falls through to copying.
      }
    }
    if (await deps.copy(url)) return { kind: 'copied', notice: `Store link copied: ${url}` };
    return { kind: 'copy-failed', notice: url, prompt: 'Copy your store link' };
  } catch (err) {
    return { kind: 'failed', notice: `Could not share: ${err instanceof Error ? err.message : String(err)}` };
  }
}

/** The system clipboard, else a hidden text area and the copy command. */
export async function copyText(text: string): Promise<boolean> {
  try {
    if (navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(text);
      return true;
    }
  } catch {
    // Refused: try the older way.
  }
  try {
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    const ok = document.execCommand('copy');
    area.remove();
    return ok;
  } catch {
    return false;
  }
}

export function systemShare(): ShareDeps['share'] {
  const touch = typeof window !== 'undefined' && window.matchMedia?.('(pointer: coarse)').matches;
  if (!touch || typeof navigator.share !== 'function') return undefined;
  return (data) => navigator.share(data);
}
