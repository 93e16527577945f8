import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useUnsavedChanges, useUnsavedChangesStore } from './unsavedChanges';

afterEach(() => {
  cleanup();
  useUnsavedChangesStore.getState().clear();
});

const actions = (name: string, log: string[]) => ({
  onSave: () => void log.push(`save ${name}`),
  onDiscard: () => void log.push(`discard ${name}`),
});

describe('unsaved-changes store', () => {
  it('acts on the entry that became dirty last, also after an owner re-registers', async () => {
    const log: string[] = [];
    const store = useUnsavedChangesStore.getState;
    store().setUnsaved(true, actions('a', log), 'a');
    store().setUnsaved(true, actions('b', log), 'b');
    await store().onSave?.();
    store().setUnsaved(true, actions('a', log), 'a');
    await store().onDiscard?.();
    store().release('a');
    await store().onSave?.();
    expect(log).toEqual(['save b', 'discard a', 'save b']);
  });

  it('drops an owner that turns clean, files under __legacy__ without an owner, and resets saving when empty', () => {
    const store = useUnsavedChangesStore.getState;
    store().setUnsaved(true, actions('x', []));
    expect(store().entries.map((e) => e.ownerId)).toEqual(['__legacy__']);
    store().setSaving(true);
    store().setUnsaved(false);
    expect(store()).toMatchObject({ isDirty: false, isSaving: false, onSave: null });
  });
});

describe('useUnsavedChanges', () => {
  it('clears the saving flag when the save fails and stays dirty', async () => {
    const onSave = vi.fn(async () => {
      expect(useUnsavedChangesStore.getState().isSaving).toBe(true);
      throw new Error('refused');
    });
    renderHook(() => useUnsavedChanges({ isDirty: true, onSave, onDiscard: () => undefined }));
    await expect(act(() => useUnsavedChangesStore.getState().onSave?.())).rejects.toThrow('refused');
    expect(useUnsavedChangesStore.getState()).toMatchObject({ isDirty: true, isSaving: false });
  });

  it('keeps the back button on the form while dirty and steps off the guard when clean', () => {
    const start = window.history.length;
    const { rerender, unmount } = renderHook(
      ({ dirty }) =>
        useUnsavedChanges({ isDirty: dirty, onSave: () => undefined, onDiscard: () => undefined }),
      { initialProps: { dirty: true } },
    );
    expect(window.history.state).toMatchObject({ unsavedGuard: true });
    // A back step lands on the form's own entry; the guard is pushed again.
    window.history.replaceState({}, '');
    window.dispatchEvent(new PopStateEvent('popstate'));
    expect(window.history.state).toMatchObject({ unsavedGuard: true });
    expect(window.history.length).toBeGreaterThan(start);

    const back = vi.spyOn(window.history, 'back').mockImplementation(() => undefined);
    rerender({ dirty: false });
    expect(back).toHaveBeenCalledTimes(1);
    expect(useUnsavedChangesStore.getState().isDirty).toBe(false);
    unmount();
  });

  it('asks before the page closes only while dirty', () => {
    const { rerender } = renderHook(
      ({ dirty }) =>
        useUnsavedChanges({ isDirty: dirty, onSave: () => undefined, onDiscard: () => undefined }),
      { initialProps: { dirty: true } },
    );
    const dirtyEvent = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(dirtyEvent);
    expect(dirtyEvent.defaultPrevented).toBe(true);
    vi.spyOn(window.history, 'back').mockImplementation(() => undefined);
    rerender({ dirty: false });
    const cleanEvent = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(cleanEvent);
    expect(cleanEvent.defaultPrevented).toBe(false);
  });
});
