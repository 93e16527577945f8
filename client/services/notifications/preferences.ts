// Notification preferences: which channels each kind of event reaches. Pure rules over the record.
import { z } from 'zod';

export const CHANNELS = ['inbox', 'push', 'email', 'whatsapp'] as const;
export type Channel = (typeof CHANNELS)[number];
export const CHANNEL_LABELS: Record<Channel, string> = {
  inbox: 'Inbox',
  push: 'Push',
  email: 'Email',
  whatsapp: 'WhatsApp',
};

export const ORDER_SOURCES = ['online', 'pos', 'manual', 'invoice'] as const;
export type OrderSource = (typeof ORDER_SOURCES)[number];
export const ORDER_SOURCE_LABELS: Record<OrderSource, string> = {
  online: 'Online Store',
  pos: 'POS',
  manual: 'Manual orders',
  invoice: 'Invoice payments',
};

export const LANGUAGES = [
  { value: 'en', label: 'English' },
  { value: 'ar', label: 'العربية (Arabic)' },
] as const;
export type Language = (typeof LANGUAGES)[number]['value'];

export type ChannelMap = Partial<Record<Channel, boolean>>;

export interface QuietHours {
  enabled: boolean;
  start: string;
  end: string;
  timezone: string;
  allow_critical: boolean;
}

export interface NotificationPreferences {
  language: Language;
  defaults: ChannelMap;
  event_channels: Record<string, ChannelMap>;
  quiet_hours: QuietHours;
  new_order_whatsapp_sources?: OrderSource[];
  [key: string]: unknown;
}

export interface CatalogEvent {
  id: string;
  group: string;
  label: Record<string, string>;
  description: Record<string, string>;
  default_channels: Channel[];
  critical: boolean;
}

export function emptyPreferences(): NotificationPreferences {
  return {
    language: 'en',
    defaults: {},
    event_channels: {},
    quiet_hours: { enabled: false, start: '', end: '', timezone: '', allow_critical: true },
  };
}

const channelMap = z
  .record(z.string(), z.unknown())
  .catch({})
  .transform((m) => {
    const out: ChannelMap = {};
    for (const c of CHANNELS) if (typeof m[c] === 'boolean') out[c] = m[c] as boolean;
    return out;
  });

const prefsSchema = z.looseObject({
  language: z.enum(['en', 'ar']).catch('en'),
  defaults: channelMap.optional(),
  event_channels: z.record(z.string(), channelMap).catch({}).optional(),
  quiet_hours: z
    .looseObject({
      enabled: z.boolean().catch(false).optional(),
      start: z.string().catch('').optional(),
      end: z.string().catch('').optional(),
      timezone: z.string().catch('').optional(),
      allow_critical: z.boolean().catch(true).optional(),
    })
    .catch({})
    .optional(),
  new_order_whatsapp_sources: z.array(z.string()).optional().catch(undefined),
});

/** The service's record in the client's shape; missing parts take the empty record's values. */
export function parsePreferences(value: unknown): NotificationPreferences {
  const r = prefsSchema.safeParse(value ?? {});
  const empty = emptyPreferences();
  if (!r.success) return empty;
  const { language, defaults, event_channels, quiet_hours, new_order_whatsapp_sources, ...rest } = r.data;
  const prefs: NotificationPreferences = {
    ...rest,
    language,
    defaults: defaults ?? {},
    event_channels: Object.fromEntries(
      Object.entries(event_channels ?? {}).filter(([, m]) => Object.keys(m).length > 0),
    ),
    quiet_hours: { ...empty.quiet_hours, ...stripUndefined(quiet_hours ?? {}) },
  };
  if (new_order_whatsapp_sources)
    prefs.new_order_whatsapp_sources = new_order_whatsapp_sources.filter((s): s is OrderSource =>
      (ORDER_SOURCES as readonly string[]).includes(s),
    );
  return prefs;
}

function stripUndefined<T extends object>(o: T): Partial<T> {
  return Object.fromEntries(Object.entries(o).filter(([, v]) => v !== undefined)) as Partial<T>;
}

const texts = z.union([z.string().transform((s) => ({ en: s })), z.record(z.string(), z.string())]).catch({});

const eventSchema = z.looseObject({
  id: z.string().optional(),
  key: z.string().optional(),
  group: z.string().nullish(),
  label: texts.optional(),
  description: texts.optional(),
  default_channels: z.array(z.string()).catch([]).optional(),
  critical: z.boolean().catch(false).optional(),
});

/** The event catalogue; events without an id are left out. Some services name the id `key`. */
export function parseCatalog(value: unknown): CatalogEvent[] {
  const list = (value as { events?: unknown } | null)?.events;
  if (!Array.isArray(list)) return [];
  const out: CatalogEvent[] = [];
  for (const raw of list) {
    const r = eventSchema.safeParse(raw);
    const id = r.success ? (r.data.id ?? r.data.key) : undefined;
    if (!r.success || !id) continue;
    out.push({
      id,
      group: r.data.group || 'other',
      label: r.data.label ?? {},
      description: r.data.description ?? {},
      default_channels: (r.data.default_channels ?? []).filter((c): c is Channel =>
        (CHANNELS as readonly string[]).includes(c),
      ),
      critical: r.data.critical ?? false,
    });
  }
  return out;
}

/** The event's own setting, else the shop-wide default, else the event's default channels. */
export function isChannelOn(prefs: NotificationPreferences, event: CatalogEvent, channel: Channel): boolean {
  return (
    prefs.event_channels[event.id]?.[channel] ??
    prefs.defaults[channel] ??
    event.default_channels.includes(channel)
  );
}

function setIn(map: ChannelMap, channel: Channel, value: boolean | null): ChannelMap {
  const next: ChannelMap = {};
  for (const c of CHANNELS) if (c !== channel && map[c] !== undefined) next[c] = map[c];
  if (value !== null) next[channel] = value;
  return next;
}

export function setEventChannel(
  prefs: NotificationPreferences,
  eventId: string,
  channel: Channel,
  value: boolean | null,
): NotificationPreferences {
  const map = setIn(prefs.event_channels[eventId] ?? {}, channel, value);
  // Keeps the events' order, so setting a value back makes the draft equal to the stored record again.
  const entries = Object.entries(prefs.event_channels);
  if (!(eventId in prefs.event_channels)) entries.push([eventId, map]);
  const kept = entries
    .map(([id, m]) => [id, id === eventId ? map : m] as const)
    .filter(([, m]) => Object.keys(m).length > 0);
  return { ...prefs, event_channels: Object.fromEntries(kept) };
}

export function resetEvent(prefs: NotificationPreferences, eventId: string): NotificationPreferences {
  return CHANNELS.reduce((p, c) => setEventChannel(p, eventId, c, null), prefs);
}

export function setDefaultsChannel(
  prefs: NotificationPreferences,
  channel: Channel,
  value: boolean | null,
): NotificationPreferences {
  return { ...prefs, defaults: setIn(prefs.defaults, channel, value) };
}

const GROUP_LABELS: Record<string, string> = {
  orders: 'Orders',
  payments: 'Payments',
  inventory: 'Inventory',
  products: 'Products',
  customers: 'Customers',
  marketing: 'Marketing',
  shipping: 'Shipping',
  fulfillment: 'Fulfillment',
  system: 'System',
  account: 'Account',
};

export function groupLabel(group: string): string {
  return (
    GROUP_LABELS[group] ??
    group
      .split(/[_-]/)
      .filter(Boolean)
      .map((w) => w.charAt(0).toUpperCase() + w.slice(1))
      .join(' ')
  );
}

/** A text in the chosen language, else English, else the first there is. */
export function textIn(texts: Record<string, string>, language: string): string {
  return texts[language] ?? texts.en ?? Object.values(texts)[0] ?? '';
}

/** Events by group, groups in the order they first appear. */
export function groupEvents(events: readonly CatalogEvent[]): { group: string; events: CatalogEvent[] }[] {
  const groups = new Map<string, CatalogEvent[]>();
  for (const e of events) groups.set(e.group, [...(groups.get(e.group) ?? []), e]);
  return [...groups].map(([group, list]) => ({ group, events: list }));
}

export function whatsAppSources(prefs: NotificationPreferences): OrderSource[] {
  return prefs.new_order_whatsapp_sources ?? ['online'];
}

export function toggleSource(
  prefs: NotificationPreferences,
  source: OrderSource,
  on: boolean,
): NotificationPreferences {
  const current = whatsAppSources(prefs).filter((s) => s !== source);
  const next = on ? [...current, source] : current;
  return { ...prefs, new_order_whatsapp_sources: ORDER_SOURCES.filter((s) => next.includes(s)) };
}

/** Switching Do Not Disturb on without a timezone fills in the device's. */
export function setQuietHours(
  prefs: NotificationPreferences,
  fields: Partial<QuietHours>,
  deviceTimezone: () => string = localTimezone,
): NotificationPreferences {
  const quiet_hours = { ...prefs.quiet_hours, ...fields };
  if (fields.enabled && !quiet_hours.timezone) quiet_hours.timezone = deviceTimezone();
  return { ...prefs, quiet_hours };
}

export function quietHoursIncomplete(prefs: NotificationPreferences): boolean {
  const q = prefs.quiet_hours;
  return q.enabled && (!q.start.trim() || !q.end.trim());
}

export function localTimezone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

export const FALLBACK_TIMEZONES: readonly string[] = [
  'UTC',
  'Africa/Nairobi',
  'Africa/Cairo',
  'Europe/London',
  'Europe/Paris',
  'Asia/Dubai',
  'Asia/Riyadh',
  'Asia/Kolkata',
  'America/New_York',
  'America/Los_Angeles',
];

export function timezones(): readonly string[] {
  try {
    const list = Intl.supportedValuesOf('timeZone');
    if (list.length > 0) return list;
  } catch {
    // An engine without the list.
  }
  return FALLBACK_TIMEZONES;
}

export function preferencesDiffer(
  a: NotificationPreferences | null,
  b: NotificationPreferences | null,
): boolean {
  return JSON.stringify(a) !== JSON.stringify(b);
}
