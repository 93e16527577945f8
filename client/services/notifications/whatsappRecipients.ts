// The WhatsApp numbers that receive the shop's alerts: the record as read, roles and their default
// alerts, how a number is shown, list order, and the words for failures. No React, no network.
import { z } from 'zod';
import { isApiError, replyErrorText } from '../api/http';

export const MAX_RECIPIENTS = 5;
export const MAX_LABEL = 40;
export const RESEND_SECONDS = 30;

export type RecipientRole = 'owner' | 'manager' | 'staff';

export const recipientSchema = z.looseObject({
  id: z.string().min(1),
  phone_e164: z.string().catch(''),
  label: z.string().nullish(),
  role: z.enum(['owner', 'manager', 'staff']).nullish().catch(null),
  events: z.array(z.string()).nullish().catch(null),
  custom_events: z.boolean().nullish(),
  is_primary: z.boolean().nullish(),
  is_verified: z.boolean().nullish(),
  is_active: z.boolean().nullish(),
  opt_out_at: z.string().nullish().catch(null),
  created_at: z.string().nullish(),
});
export type WhatsAppRecipient = z.infer<typeof recipientSchema>;

/** The records of a list reply; an entry without an id is left out (it cannot be changed). */
export function recipientsOf(items: unknown[]): WhatsAppRecipient[] {
  const out: WhatsAppRecipient[] = [];
  for (const item of items) {
    const parsed = recipientSchema.safeParse(
      typeof item === 'object' && item !== null && !('id' in item) && '_id' in item
        ? { ...item, id: (item as { _id: unknown })._id }
        : item,
    );
    if (parsed.success) out.push(parsed.data);
  }
  return out;
}

export interface RoleInfo {
  value: RecipientRole;
  label: string;
  /** Absent: every alert. */
  events: string[] | null;
  description: string;
}

export const ROLES: RoleInfo[] = [
  { value: 'owner', label: 'Owner', events: null, description: 'Every alert' },
  {
    value: 'manager',
    label: 'Manager',
    events: [
      'new_order',
      'order_cancelled',
      'order_refunded',
      'payment_failed',
      'low_stock',
      'out_of_stock',
      'daily_summary',
    ],
    description: 'Orders, payment issues, stock and daily summary',
  },
  {
    value: 'staff',
    label: 'Staff',
    events: ['new_order', 'order_cancelled'],
    description: 'New and cancelled orders only',
  },
];

export function roleInfo(role: string | null | undefined): RoleInfo {
  return ROLES.find((r) => r.value === role) ?? (ROLES[0] as RoleInfo);
}

// Country codes by their first digits: 1 and 7 stand alone, these two-digit codes exist, the rest have three.
const TWO_DIGIT_CODES = /^(2[07]|3[0-469]|4[013-9]|5[1-8]|6[0-6]|8[1246]|9[0-58])/;

function countryCodeLength(digits: string): number {
  if (/^[17]/.test(digits)) return 1;
  return TWO_DIGIT_CODES.test(digits) ? 2 : 3;
}

const groups = (digits: string) => (digits.match(/\d{1,3}/g) ?? []).join(' ');

/** "+254712345678" → "+254 712 345 678"; other international numbers likewise; anything else as stored. */
export function displayPhone(phone: string): string {
  const p = phone.replace(/\s+/g, '');
  if (!/^\+\d{4,}$/.test(p)) return phone;
  const digits = p.slice(1);
  const cc = countryCodeLength(digits);
  return `+${digits.slice(0, cc)} ${groups(digits.slice(cc))}`;
}

export function digitCount(text: string): number {
  return text.replace(/\D/g, '').length;
}

/** Primary first, then active before paused, then oldest first. */
export function sortRecipients(list: readonly WhatsAppRecipient[]): WhatsAppRecipient[] {
  return [...list].sort((a, b) => {
    if (!!a.is_primary !== !!b.is_primary) return a.is_primary ? -1 : 1;
    if (!!a.is_active !== !!b.is_active) return a.is_active ? -1 : 1;
    return (a.created_at ?? '').localeCompare(b.created_at ?? '');
  });
}

export function alertsLabel(r: WhatsAppRecipient): string {
  const events = r.events;
  let text: string;
  if (events === null || events === undefined) text = 'All alerts';
  else if (events.length === 0) text = 'No alerts';
  else text = `${events.length} alert${events.length === 1 ? '' : 's'}`;
  return r.custom_events ? `${text} (custom)` : text;
}

export function recipientTitle(r: WhatsAppRecipient): string {
  return r.label?.trim() ? r.label : 'Untitled number';
}

/** The key a number's alert list names a catalogue event by. */
export interface CatalogueAlert {
  key: string;
  label: string;
}

export function catalogueAlerts(reply: unknown): CatalogueAlert[] {
  const events =
    typeof reply === 'object' && reply !== null ? (reply as { events?: unknown }).events : undefined;
  if (!Array.isArray(events)) return [];
  const out: CatalogueAlert[] = [];
  for (const e of events) {
    if (typeof e !== 'object' || e === null) continue;
    const { id, alert, label } = e as { id?: unknown; alert?: unknown; label?: unknown };
    const key = typeof alert === 'string' && alert ? alert : typeof id === 'string' ? id : '';
    if (!key) continue;
    const en = typeof label === 'object' && label !== null ? (label as { en?: unknown }).en : label;
    out.push({ key, label: typeof en === 'string' && en ? en : key });
  }
  return out;
}

/** The alert chooser's list when it opens: the number's own when custom, else its role's. */
export function startingAlerts(r: WhatsAppRecipient, catalogue: readonly CatalogueAlert[]): string[] {
  if (r.custom_events && r.events) return [...r.events];
  return roleAlerts(r.role ?? 'owner', catalogue);
}

export function roleAlerts(role: string, catalogue: readonly CatalogueAlert[]): string[] {
  return roleInfo(role).events ?? catalogue.map((a) => a.key);
}

/** Switching one alert: the chooser's list becomes a custom one. */
export function toggleAlert(current: readonly string[], key: string, on: boolean): string[] {
  const without = current.filter((k) => k !== key);
  return on ? [...without, key] : without;
}

export const TOO_MANY_ATTEMPTS = 'Too many attempts. Please try again in a few minutes.';
export const NOT_CONFIGURED =
  "WhatsApp verification isn't set up on this environment yet. Contact support to enable it.";
export const INVALID_PHONE = 'Invalid phone number — include the country code';

export type AddFailure =
  | { kind: 'phone'; text: string }
  | { kind: 'not_configured'; text: string }
  | { kind: 'notice'; text: string };

function codeOf(data: unknown): string {
  if (typeof data !== 'object' || data === null) return '';
  const d = data as { error_code?: unknown; code?: unknown };
  return typeof d.error_code === 'string' ? d.error_code : typeof d.code === 'string' ? d.code : '';
}

/** What the add dialog says for a failure, by the answer's code first and then its status. */
export function addFailure(err: unknown, fallback: string): AddFailure {
  const response = isApiError(err) ? err.response : undefined;
  if (response && codeOf(response.data) === 'whatsapp_not_configured')
    return { kind: 'not_configured', text: NOT_CONFIGURED };
  switch (response?.status) {
    case 400:
      return { kind: 'phone', text: INVALID_PHONE };
    case 403:
      return {
        kind: 'notice',
        text: 'This number has opted out of WhatsApp notifications. Contact support to lift the block.',
      };
    case 429:
      return { kind: 'notice', text: TOO_MANY_ATTEMPTS };
    case 503:
      return { kind: 'notice', text: 'WhatsApp verification is temporarily unavailable. Please try again.' };
    default:
      return { kind: 'notice', text: actionFailure(err, fallback) };
  }
}

/** The other actions: too many attempts by status, else the service's words, else the fallback. */
export function actionFailure(err: unknown, fallback: string): string {
  if (isApiError(err)) {
    if (err.response?.status === 429) return TOO_MANY_ATTEMPTS;
    if (err.response && codeOf(err.response.data) === 'whatsapp_not_configured') return NOT_CONFIGURED;
    return (err.response && replyErrorText(err.response.data)) || fallback;
  }
  return err instanceof Error && err.message ? err.message : fallback;
}
