// The tools pinned into the navigation, kept in local storage.
import { create } from 'zustand';

export const PINNED_TOOLS_KEY = 'pinned_tools';
export const DEFAULT_PINNED_TOOLS: readonly string[] = ['order-printer'];

export interface PinnedToolsState {
  pinnedSlugs: string[];
  hydrated: boolean;
  /** Reads the stored list once; a missing or corrupt value keeps the default. */
  hydrate(): void;
  pin(slug: string): void;
  unpin(slug: string): void;
  togglePin(slug: string): void;
  isPinned(slug: string): boolean;
}

function readStored(storage: Storage): string[] | null {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(PINNED_TOOLS_KEY) ?? 'null');
    if (Array.isArray(parsed) && parsed.every((s) => typeof s === 'string')) return parsed;
  } catch {
    // Corrupt JSON: the default list stands.
  }
  return null;
}

export function createPinnedToolsStore(storage: () => Storage | undefined) {
  return create<PinnedToolsState>()((set, get) => {
    const write = (pinnedSlugs: string[]) => {
      set({ pinnedSlugs });
      try {
        storage()?.setItem(PINNED_TOOLS_KEY, JSON.stringify(pinnedSlugs));
      } catch {
        // Storage full or refused: the pins hold for this run.
      }
    };
    return {
      pinnedSlugs: [...DEFAULT_PINNED_TOOLS],
      hydrated: false,
      hydrate() {
        if (get().hydrated) return;
        const s = storage();
        const stored = s ? readStored(s) : null;
        set({ hydrated: true, ...(stored ? { pinnedSlugs: stored } : {}) });
      },
      pin(slug) {
        if (!get().pinnedSlugs.includes(slug)) write([...get().pinnedSlugs, slug]);
      },
      unpin(slug) {
        if (get().pinnedSlugs.includes(slug)) write(get().pinnedSlugs.filter((s) => s !== slug));
      },
      togglePin(slug) {
        if (get().isPinned(slug)) get().unpin(slug);
        else get().pin(slug);
      },
      isPinned: (slug) => get().pinnedSlugs.includes(slug),
    };
  });
}

export const usePinnedToolsStore = createPinnedToolsStore(() =>
  typeof localStorage === 'undefined' ? undefined : localStorage,
);
