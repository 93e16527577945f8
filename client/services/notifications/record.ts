// The notification record as the client uses it, parsed from the service's reply at the edge.
import { z } from 'zod';

export type WhatsAppStatus = 'queued' | 'sent' | 'delivered' | 'read' | 'failed';

export interface AppNotification {
  _id: string;
  type: string | null;
  title: string;
  body: string;
  is_read: boolean;
  read_at: string | null;
  created_at: string | null;
  priority: string | null;
  action_url: string | null;
  order_id: string | null;
  product_id: string | null;
  is_whatsapp: boolean;
  whatsapp: { status: string; failure_reason: string | null } | null;
}

const text = z.string().nullish().catch(null);

const rawSchema = z.looseObject({
  _id: z.union([z.string(), z.number()]).transform(String),
  type: text,
  title: text,
  body: text,
  is_read: z.boolean().nullish().catch(null),
  // Some services name the flag `read`.
  read: z.boolean().nullish().catch(null),
  read_at: text,
  created_at: text,
  priority: text,
  action_url: text,
  order_id: text,
  product_id: text,
  is_whatsapp: z.boolean().nullish().catch(null),
  whatsapp: z.looseObject({ status: z.string(), failure_reason: text }).nullish().catch(null),
});

/** One notification from the service, or null when it has no id. */
export function parseNotification(value: unknown): AppNotification | null {
  const r = rawSchema.safeParse(value);
  if (!r.success) return null;
  const n = r.data;
  return {
    _id: n._id,
    type: n.type ?? null,
    title: n.title ?? '',
    body: n.body ?? '',
    is_read: n.is_read ?? n.read ?? false,
    read_at: n.read_at ?? null,
    created_at: n.created_at ?? null,
    priority: n.priority ?? null,
    action_url: n.action_url ?? null,
    order_id: n.order_id ?? null,
    product_id: n.product_id ?? null,
    is_whatsapp: n.is_whatsapp ?? false,
    whatsapp: n.whatsapp
      ? { status: n.whatsapp.status, failure_reason: n.whatsapp.failure_reason ?? null }
      : null,
  };
}

export function parseNotifications(values: readonly unknown[]): AppNotification[] {
  return values.map(parseNotification).filter((n): n is AppNotification => n !== null);
}
