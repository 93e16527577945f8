// The preferences screen's store: the stored record and the draft the screen edits.
import { create } from 'zustand';
import { replyErrorText, isApiError } from '../api/http';
import { notificationPreferencesAPI } from '../api/notifications';
import {
  emptyPreferences,
  parseCatalog,
  parsePreferences,
  preferencesDiffer,
  setDefaultsChannel,
  setEventChannel,
  setQuietHours,
  toggleSource,
  type CatalogEvent,
  type Channel,
  type Language,
  type NotificationPreferences,
  type OrderSource,
  type QuietHours,
} from './preferences';

export interface PreferencesDeps {
  get(): Promise<unknown>;
  update(body: Record<string, unknown>): Promise<unknown>;
  catalog(): Promise<unknown>;
}

export interface NotificationPreferencesState {
  catalog: CatalogEvent[];
  stored: NotificationPreferences | null;
  draft: NotificationPreferences | null;
  isLoading: boolean;
  isSaving: boolean;
  error: string | null;
  refresh(): Promise<void>;
  /** Sends the draft; resolves with the failure text, or null when saved. */
  save(): Promise<string | null>;
  setLanguage(language: Language): void;
  setDefaultsChannel(channel: Channel, value: boolean | null): void;
  setEventChannel(eventId: string, channel: Channel, value: boolean | null): void;
  setQuietHours(fields: Partial<QuietHours>): void;
  toggleNewOrderWhatsAppSource(source: OrderSource, on: boolean): void;
  resetDraft(): void;
  isDirty(): boolean;
}

const copy = (p: NotificationPreferences) => structuredClone(p);

export function createNotificationPreferencesStore(deps: PreferencesDeps) {
  return create<NotificationPreferencesState>()((set, get) => {
    const edit = (change: (draft: NotificationPreferences) => NotificationPreferences) => {
      const draft = get().draft ?? emptyPreferences();
      set({ draft: change(draft) });
    };
    return {
      catalog: [],
      stored: null,
      draft: null,
      isLoading: false,
      isSaving: false,
      error: null,

      async refresh() {
        set({ isLoading: true, error: null });
        try {
          const [catalog, prefs] = await Promise.all([deps.catalog(), deps.get()]);
          const stored = parsePreferences(prefs);
          set({ catalog: parseCatalog(catalog), stored, draft: copy(stored) });
        } catch {
          set({ error: 'Failed to load notification preferences' });
        } finally {
          set({ isLoading: false });
        }
      },

      async save() {
        set({ isSaving: true });
        try {
          const reply = await deps.update({ ...(get().draft ?? emptyPreferences()) });
          const stored = parsePreferences(reply);
          set({ stored, draft: copy(stored) });
          return null;
        } catch (err) {
          const text = isApiError(err) ? replyErrorText(err.response?.data) : null;
          return (
            text ??
            (err instanceof Error && err.message
              ? err.message
              : "Couldn't save preferences. Please try again.")
          );
        } finally {
          set({ isSaving: false });
        }
      },

      setLanguage: (language) => edit((d) => ({ ...d, language })),
      setDefaultsChannel: (channel, value) => edit((d) => setDefaultsChannel(d, channel, value)),
      setEventChannel: (eventId, channel, value) => edit((d) => setEventChannel(d, eventId, channel, value)),
      setQuietHours: (fields) => edit((d) => setQuietHours(d, fields)),
      toggleNewOrderWhatsAppSource: (source, on) => edit((d) => toggleSource(d, source, on)),
      resetDraft: () => {
        const stored = get().stored;
        set({ draft: stored ? copy(stored) : emptyPreferences() });
      },
      isDirty: () => get().draft !== null && preferencesDiffer(get().stored, get().draft),
    };
  });
}

export const useNotificationPreferencesStore = createNotificationPreferencesStore(notificationPreferencesAPI);
