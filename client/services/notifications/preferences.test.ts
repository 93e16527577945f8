import { describe, expect, it, vi } from 'vitest';
import {
  emptyPreferences,
  groupLabel,
  isChannelOn,
  parseCatalog,
  parsePreferences,
  quietHoursIncomplete,
  resetEvent,
  setEventChannel,
  setQuietHours,
  textIn,
  toggleSource,
  whatsAppSources,
  type CatalogEvent,
} from './preferences';
import { createNotificationPreferencesStore } from './preferencesStore';

const event: CatalogEvent = {
  id: 'order.created',
  group: 'orders',
  label: { en: 'New order' },
  description: {},
  default_channels: ['inbox', 'push'],
  critical: false,
};

describe('notification preferences', () => {
  it('resolves a channel from the event, then the defaults, then the event’s default channels', () => {
    let p = emptyPreferences();
    expect([isChannelOn(p, event, 'push'), isChannelOn(p, event, 'email')]).toEqual([true, false]);
    p = { ...p, defaults: { push: false, email: true } };
    expect([isChannelOn(p, event, 'push'), isChannelOn(p, event, 'email')]).toEqual([false, true]);
    p = setEventChannel(p, event.id, 'push', true);
    expect(isChannelOn(p, event, 'push')).toBe(true);
  });

  it('removes a value set to null and an event with no settings left; reset clears all four', () => {
    let p = setEventChannel(emptyPreferences(), 'e', 'email', true);
    p = setEventChannel(p, 'e', 'push', false);
    expect(setEventChannel(p, 'e', 'email', null).event_channels).toEqual({ e: { push: false } });
    expect(resetEvent(p, 'e').event_channels).toEqual({});
  });

  it.each([
    ['orders', 'Orders'],
    ['fulfillment', 'Fulfillment'],
    ['loyalty_points', 'Loyalty Points'],
    ['tax-filing', 'Tax Filing'],
  ])('group %s reads %s', (key, label) => expect(groupLabel(key)).toBe(label));

  it('takes texts in the chosen language, else English, else the first', () => {
    expect(textIn({ en: 'New order', ar: 'طلب جديد' }, 'ar')).toBe('طلب جديد');
    expect(textIn({ en: 'New order' }, 'ar')).toBe('New order');
    expect(textIn({ fr: 'Commande' }, 'ar')).toBe('Commande');
  });

  it('starts the WhatsApp sources at online alone and keeps their order', () => {
    const p = emptyPreferences();
    expect(whatsAppSources(p)).toEqual(['online']);
    expect(toggleSource(toggleSource(p, 'invoice', true), 'pos', true).new_order_whatsapp_sources).toEqual([
      'online',
      'pos',
      'invoice',
    ]);
    expect(whatsAppSources(toggleSource(p, 'online', false))).toEqual([]);
  });

  it('fills the device timezone when Do Not Disturb goes on, and requires both times', () => {
    const on = setQuietHours(emptyPreferences(), { enabled: true }, () => 'Africa/Nairobi');
    expect(on.quiet_hours.timezone).toBe('Africa/Nairobi');
    expect(quietHoursIncomplete(on)).toBe(true);
    expect(quietHoursIncomplete(setQuietHours(on, { start: '22:00', end: '06:00' }))).toBe(false);
  });

  it('parses partial records and catalogues that name the id `key`', () => {
    expect(parsePreferences({ channels: { email: true } })).toMatchObject({
      language: 'en',
      defaults: {},
      quiet_hours: { enabled: false, allow_critical: true },
      channels: { email: true },
    });
    expect(parseCatalog({ events: [{ key: 'a', label: { en: 'A' } }, { group: 'x' }] })).toEqual([
      { id: 'a', group: 'other', label: { en: 'A' }, description: {}, default_channels: [], critical: false },
    ]);
  });
});

describe('preferences store', () => {
  function setup(update = vi.fn(async (body: Record<string, unknown>) => body)) {
    const store = createNotificationPreferencesStore({
      get: async () => ({ language: 'en', defaults: { email: true } }),
      catalog: async () => ({ events: [event] }),
      update,
    });
    return { store, update };
  }

  it('edits a deep copy, is dirty until saved, and saves what the service answers', async () => {
    const { store, update } = setup();
    await store.getState().refresh();
    store.getState().setEventChannel('order.created', 'whatsapp', true);
    expect(store.getState().stored?.event_channels).toEqual({});
    expect(store.getState().isDirty()).toBe(true);
    expect(await store.getState().save()).toBeNull();
    expect(update).toHaveBeenCalledWith(
      expect.objectContaining({ event_channels: { 'order.created': { whatsapp: true } } }),
    );
    expect(store.getState().isDirty()).toBe(false);
    store.getState().setLanguage('ar');
    store.getState().resetDraft();
    expect(store.getState().draft?.language).toBe('en');
  });

  it('reports a failed load and a failed save', async () => {
    const failing = createNotificationPreferencesStore({
      get: async () => {
        throw new Error('down');
      },
      catalog: async () => ({ events: [] }),
      update: async () => {
        throw new Error('');
      },
    });
    await failing.getState().refresh();
    expect(failing.getState().error).toBe('Failed to load notification preferences');
    expect(await failing.getState().save()).toBe("Couldn't save preferences. Please try again.");
  });
});
