import { describe, expect, it, vi } from 'vitest';
import { shareStore, type ShareDeps } from './share';

const abort = Object.assign(new Error('cancelled'), { name: 'AbortError' });

describe('share store', () => {
  it.each([
    ['no address', '', {}, 'no-address'],
    ['shares on a touch device', 'duka.co.ke', { share: async () => undefined }, 'shared'],
    [
      'a cancelled share ends quietly',
      'duka.co.ke',
      { share: async () => Promise.reject(abort) },
      'cancelled',
    ],
    [
      'another share failure copies',
      'duka.co.ke',
      { share: async () => Promise.reject(new Error('x')) },
      'copied',
    ],
    ['copies without a share sheet', 'duka.co.ke', {}, 'copied'],
    ['shows the address when copying fails', 'duka.co.ke', { copy: async () => false }, 'copy-failed'],
    [
      'reports anything else',
      'duka.co.ke',
      { copy: async () => Promise.reject(new Error('denied')) },
      'failed',
    ],
  ] as [string, string, Partial<ShareDeps>, string][])('%s', async (_, url, deps, kind) => {
    const copy = vi.fn(async () => true);
    const outcome = await shareStore(url, { copy, ...deps });
    expect(outcome.kind).toBe(kind);
    if (outcome.kind === 'copied') expect(outcome.notice).toBe('Store link copied: https://duka.co.ke');
    if (outcome.kind === 'failed') expect(outcome.notice).toBe('Could not share: denied');
  });
});
