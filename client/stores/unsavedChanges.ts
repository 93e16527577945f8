// Editing screens register their save and discard actions here while they hold unsaved changes; the
// shell's bar acts on the entry that became dirty last.
import { useEffect, useRef, useState } from 'react';
import { create } from 'zustand';

export type Action = () => void | Promise<void>;

export interface UnsavedEntry {
  ownerId: string;
  onSave: Action;
  onDiscard: Action;
  /** What the shell says when leaving is refused, if the form has its own words for it. */
  leaveMessage?: () => string | undefined;
}

export const LEGACY_OWNER = '__legacy__';

export interface UnsavedChangesState {
  entries: UnsavedEntry[];
  isDirty: boolean;
  isSaving: boolean;
  onSave: Action | null;
  onDiscard: Action | null;
  setUnsaved(
    dirty: boolean,
    actions?: { onSave: Action; onDiscard: Action; leaveMessage?: () => string | undefined },
    ownerId?: string,
  ): void;
  release(ownerId: string): void;
  setSaving(flag: boolean): void;
  clear(): void;
}

function derived(entries: UnsavedEntry[], isSaving: boolean) {
  const top = entries.at(-1);
  return {
    entries,
    isDirty: entries.length > 0,
    isSaving: entries.length > 0 ? isSaving : false,
    onSave: top?.onSave ?? null,
    onDiscard: top?.onDiscard ?? null,
  };
}

export const useUnsavedChangesStore = create<UnsavedChangesState>()((set, get) => ({
  ...derived([], false),
  setUnsaved(dirty, actions, ownerId = LEGACY_OWNER) {
    const rest = get().entries.filter((e) => e.ownerId !== ownerId);
    const entries = dirty && actions ? [...rest, { ownerId, ...actions }] : rest;
    set(derived(entries, get().isSaving));
  },
  release(ownerId) {
    set(
      derived(
        get().entries.filter((e) => e.ownerId !== ownerId),
        get().isSaving,
      ),
    );
  },
  setSaving(flag) {
    set({ isSaving: get().entries.length > 0 ? flag : false });
  },
  clear() {
    set(derived([], false));
  },
}));

function entryId(): string {
  return `unsaved-${Math.random().toString(36).slice(2, 10)}`;
}

const GUARD = 'unsavedGuard';

function onGuardEntry(): boolean {
  const state: unknown = window.history.state;
  return typeof state === 'object' && state !== null && (state as Record<string, unknown>)[GUARD] === true;
}

function pushGuard(): void {
  const state: unknown = window.history.state;
  // The router's own state is kept, so the guard entry stands at the same place as the form.
  const base = typeof state === 'object' && state !== null ? state : {};
  window.history.pushState({ ...base, [GUARD]: true }, '', window.location.href);
}

export interface UnsavedChangesOptions {
  isDirty: boolean;
  onSave: Action;
  onDiscard: Action;
  leaveMessage?: string;
}

/**
 * For editing screens: while dirty, the shell's bar offers Save and Discard, the back button stays on
 * the form, and closing or reloading the page asks first. Leaving through the router is refused by the
 * shell while any entry is dirty.
 */
export function useUnsavedChanges({ isDirty, onSave, onDiscard, leaveMessage }: UnsavedChangesOptions): void {
  const [ownerId] = useState(entryId);

  // The latest actions, so a re-render with new closures does not re-register the entry.
  const actions = useRef({ onSave, onDiscard, leaveMessage });
  useEffect(() => {
    actions.current = { onSave, onDiscard, leaveMessage };
  }, [onSave, onDiscard, leaveMessage]);

  useEffect(() => {
    const store = useUnsavedChangesStore.getState;
    const register = () =>
      store().setUnsaved(
        true,
        {
          onSave: async () => {
            store().setSaving(true);
            try {
              await actions.current.onSave();
            } finally {
              store().setSaving(false);
            }
          },
          onDiscard: () => actions.current.onDiscard(),
          leaveMessage: () => actions.current.leaveMessage,
        },
        ownerId,
      );

    if (!isDirty) {
      store().release(ownerId);
      return;
    }
    register();
    pushGuard();

    const onPop = () => {
      if (useUnsavedChangesStore.getState().isDirty && !onGuardEntry()) pushGuard();
    };
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = '';
    };
    const onFocus = () => {
      if (!useUnsavedChangesStore.getState().entries.some((e) => e.ownerId === ownerId)) register();
    };
    const onVisible = () => {
      if (document.visibilityState === 'visible') onFocus();
    };
    window.addEventListener('popstate', onPop);
    window.addEventListener('beforeunload', onBeforeUnload);
    window.addEventListener('focus', onFocus);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.removeEventListener('popstate', onPop);
      window.removeEventListener('beforeunload', onBeforeUnload);
      window.removeEventListener('focus', onFocus);
      document.removeEventListener('visibilitychange', onVisible);
      if (onGuardEntry()) window.history.back();
    };
  }, [isDirty, ownerId]);

  useEffect(() => () => useUnsavedChangesStore.getState().release(ownerId), [ownerId]);
}
