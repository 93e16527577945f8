// One editable settings object of the seller record (shipping, checkout, customer accounts, tax…),
// saved whole through /sellers/me. A screen edits a copy; it is dirty while the copy, serialised with
// its keys in a fixed order, differs from the stored one.
import { useEffect, useState } from 'react';
import { create, type StoreApi, type UseBoundStore } from 'zustand';
import { failureText } from '../services/api/http';
import { sellerAPI, sellerSchema, type Seller } from '../services/api/seller';
import { useAuthStore } from './auth';
import { useUnsavedChanges } from './unsavedChanges';

/** JSON with every object's keys sorted, so two equal objects built in another order compare equal. */
export function stableSerialise(value: unknown): string {
  return JSON.stringify(value, (_key, v: unknown) => {
    if (v === null || typeof v !== 'object' || Array.isArray(v)) return v;
    const sorted: Record<string, unknown> = {};
    for (const key of Object.keys(v).sort()) sorted[key] = (v as Record<string, unknown>)[key];
    return sorted;
  });
}

export function settingsDiffer(a: unknown, b: unknown): boolean {
  return stableSerialise(a) !== stableSerialise(b);
}

export interface SettingsFormOptions<T extends object> {
  /** The seller record's field that holds the object, sent alone in the body. */
  field: string;
  /** The stored value (possibly absent or partial) filled from the defaults. */
  fromSeller(value: unknown): T;
  /** What is sent for an edited copy, when some fields are fixed whatever the copy says. */
  toBody?(edited: T): T;
  /** Shown when the save fails without the service's own words. */
  saveFailure?: string;
}

export interface SettingsFormDeps {
  updateProfile(body: Record<string, unknown>): Promise<{ data: unknown }>;
  setSeller(seller: Seller): void;
}

export interface SettingsFormState<T extends object> {
  stored: T | null;
  edited: T | null;
  isDirty: boolean;
  isSaving: boolean;
  error: string | null;
  /** Takes the object from a seller record; edits in progress are kept. */
  load(seller: unknown): void;
  edit(change: Partial<T> | ((current: T) => T)): void;
  /** Raises on failure, after storing the error text; the edited copy stays. */
  save(): Promise<void>;
  discard(): void;
  setError(text: string | null): void;
}

export type SettingsFormStore<T extends object> = UseBoundStore<StoreApi<SettingsFormState<T>>>;

const DEFAULT_SAVE_FAILURE = 'Failed to save settings';

function fieldOf(record: unknown, field: string): unknown {
  return typeof record === 'object' && record !== null
    ? (record as Record<string, unknown>)[field]
    : undefined;
}

const defaultDeps: SettingsFormDeps = {
  updateProfile: (body) => sellerAPI.updateProfile(body),
  setSeller: (seller) => useAuthStore.getState().setSeller(seller),
};

export function createSettingsForm<T extends object>(
  options: SettingsFormOptions<T>,
  deps: SettingsFormDeps = defaultDeps,
): SettingsFormStore<T> {
  const dirty = (stored: T | null, edited: T | null) =>
    stored !== null && edited !== null && settingsDiffer(stored, edited);
  let saving: Promise<void> | null = null;

  return create<SettingsFormState<T>>()((set, get) => ({
    stored: null,
    edited: null,
    isDirty: false,
    isSaving: false,
    error: null,

    load(seller) {
      const stored = options.fromSeller(fieldOf(seller, options.field));
      const { edited, isDirty } = get();
      const next = isDirty && edited ? edited : stored;
      set({ stored, edited: next, isDirty: dirty(stored, next) });
    },

    edit(change) {
      const { stored, edited } = get();
      if (!edited) return;
      const next = typeof change === 'function' ? change(edited) : { ...edited, ...change };
      set({ edited: next, isDirty: dirty(stored, next) });
    },

    save() {
      if (saving) return saving;
      const sent = get().edited;
      if (!sent) return Promise.resolve();
      const body = options.toBody ? options.toBody(sent) : sent;
      set({ isSaving: true, error: null });
      saving = (async () => {
        try {
          const { data } = await deps.updateProfile({ [options.field]: body });
          const seller = sellerSchema.safeParse(data);
          if (seller.success) deps.setSeller(seller.data);
          const answer = fieldOf(data, options.field);
          const stored = answer === undefined || answer === null ? sent : options.fromSeller(answer);
          // Edits made while the save ran are kept; otherwise the answer becomes the copy too.
          const current = get().edited;
          const edited = current && current !== sent ? current : stored;
          set({ stored, edited, isDirty: dirty(stored, edited), isSaving: false });
        } catch (err) {
          set({ isSaving: false, error: failureText(err, options.saveFailure ?? DEFAULT_SAVE_FAILURE) });
          throw err;
        } finally {
          saving = null;
        }
      })();
      return saving;
    },

    discard() {
      set({ edited: get().stored, isDirty: false, error: null });
    },

    setError(text) {
      set({ error: text });
    },
  }));
}

/**
 * A settings screen's form: made once per visit, filled from the session's seller, and joined to the
 * shell's unsaved-changes bar while dirty.
 */
export function useSettingsForm<T extends object>(options: SettingsFormOptions<T>): SettingsFormState<T> {
  const [store] = useState(() => createSettingsForm(options));
  const seller = useAuthStore((s) => s.seller);
  useEffect(() => {
    if (seller) store.getState().load(seller);
  }, [seller, store]);
  const state = store();
  useUnsavedChanges({ isDirty: state.isDirty, onSave: state.save, onDiscard: state.discard });
  return state;
}
