// What every order screen derives from an order record: names, channel, item summary, state and
// badges. Pure: no React, no network.
import { keyWords } from '../words';
import type { Order, OrderAddress } from '../records/order';

export const NONE = '—';

/** How a state reads at a glance; the badge gives each its colour. */
export type Tone = 'neutral' | 'success' | 'warning' | 'critical' | 'info' | 'primary';

const joinName = (first?: string, last?: string): string => [first, last].filter(Boolean).join(' ').trim();

/** The customer's name, else the shipping address's full name, else the screen's own fallback. */
export function customerName(order: Order, fallback: string): string {
  const c = order.customer;
  return joinName(c?.first_name, c?.last_name) || order.shipping_address?.full_name?.trim() || fallback;
}

/** The detail page looks further: both addresses' names before it settles on "Guest". */
export function detailCustomerName(order: Order): string {
  const parts = (a?: OrderAddress) => joinName(a?.first_name, a?.last_name);
  return (
    customerName(order, '') ||
    parts(order.shipping_address) ||
    parts(order.billing_address) ||
    order.billing_address?.full_name?.trim() ||
    'Guest'
  );
}

export function channelOf(order: Order): string {
  if (order.channel) return keyWords(order.channel);
  if (order.platform === 'pos' || order.platform === 'pos-offline') return 'Point of Sale';
  if (order.source === 'seller_app') return 'Manual';
  return 'Online Store';
}

/** The orders tab names the branch beside the channel. */
export function tabChannel(order: Order): string {
  const channel = channelOf(order);
  return order.location_name ? `${channel} · ${order.location_name}` : channel;
}

/** Units of the order: `item_count`, else the number of lines. */
export function unitCount(order: Order): number {
  return typeof order.item_count === 'number' ? order.item_count : (order.items?.length ?? 0);
}

/** "Sugar 1kg +2"; without a first title "3 items" (tab) or "3 item(s)" (drafts, archived). */
export function itemsSummary(order: Order, style: 'tab' | 'list'): string {
  const units = unitCount(order);
  const title = order.items?.[0]?.title;
  if (title) return units - 1 > 0 ? `${title} +${units - 1}` : title;
  if (style === 'list') return `${units} item(s)`;
  return `${units} ${units === 1 ? 'item' : 'items'}`;
}

export function isCancelled(order: Order): boolean {
  return order.cancelled === true || order.status === 'cancelled' || order.status === 'canceled';
}

export interface BadgeSpec {
  label: string;
  tone: Tone;
}

type Surface = 'tab' | 'detail';

export function paymentBadge(order: Order, surface: Surface): BadgeSpec {
  switch (order.payment?.status) {
    case 'paid':
      return { label: 'Paid', tone: 'success' };
    case 'failed':
      return { label: 'Failed', tone: 'critical' };
    // A refund is never "pending": that would invite staff to chase money already given back.
    case 'refunded':
      return { label: 'Refunded', tone: 'neutral' };
    default:
      return { label: surface === 'tab' ? 'Pending' : 'Payment pending', tone: 'warning' };
  }
}

export function fulfillmentBadge(order: Order, surface: Surface): BadgeSpec {
  switch (order.fulfillment_status) {
    case 'fulfilled':
      return { label: 'Fulfilled', tone: 'success' };
    case 'partial':
      return { label: surface === 'tab' ? 'Partial' : 'Partially fulfilled', tone: 'info' };
    default:
      return { label: 'Unfulfilled', tone: 'warning' };
  }
}

export function etimsBadge(order: Order, surface: Surface): BadgeSpec | null {
  const tab = surface === 'tab';
  switch (order.etims_sync_status) {
    case 'synced':
      return { label: tab ? 'eTIMS synced' : 'eTIMS Synced', tone: 'success' };
    case 'pending':
      return { label: tab ? 'eTIMS pending' : 'eTIMS Pending', tone: 'info' };
    case 'failed':
    case 'failed_permanent':
      return { label: tab ? 'eTIMS failed' : 'eTIMS Failed', tone: 'critical' };
    case 'skipped':
      return { label: tab ? 'eTIMS skipped' : 'eTIMS Skipped', tone: 'neutral' };
    default:
      return null;
  }
}
