// How the shop delivers: the seller's `shipping` object with its defaults, the labels of its choices,
// the distance fee preview and the pickup fields of a branch. No React, no network.
import { fillDefaults } from './defaults';

export const PROCESSING_TIMES = ['same_day', '1_2_days', '3_5_days', '5_7_days', 'custom'] as const;
export const ZONE_ESTIMATES = ['same_day', '1_2_days', '3_5_days'] as const;
export const PICKUP_READY_TIMES = ['1_hour', '2_hours', 'same_day', 'next_day'] as const;
export type PickupReadyTime = (typeof PICKUP_READY_TIMES)[number];

export interface DeliveryZone {
  name: string;
  place_id?: string;
  rate: number;
  est_days: string;
  active: boolean;
  carrier_integration: 'custom';
}

export interface LocalDelivery {
  enabled: boolean;
  radius_km: number;
  eligible_areas: string[];
  fee: number;
  min_order: number;
  instructions: string;
}

export interface FallbackShipping {
  enabled: boolean;
  rate: number;
  name: string;
  requires_quote: boolean;
}

export interface DistanceRates {
  enabled: boolean;
  base_fee: number;
  per_km: number;
  min_fee: number;
  max_fee: number;
  max_km: number;
  round_to: number;
  est_days: string;
}

export interface ShippingSettings {
  processing_time: string;
  custom_processing: string;
  delivery_zones: DeliveryZone[];
  free_shipping_min: number;
  local_delivery: LocalDelivery;
  fallback_shipping: FallbackShipping;
  distance_rates: DistanceRates;
}

export const DEFAULT_SHIPPING: ShippingSettings = {
  processing_time: '1_2_days',
  custom_processing: '',
  delivery_zones: [],
  free_shipping_min: 0,
  local_delivery: {
    enabled: false,
    radius_km: 10,
    eligible_areas: [],
    fee: 0,
    min_order: 0,
    instructions: '',
  },
  fallback_shipping: { enabled: false, rate: 0, name: 'Standard Shipping', requires_quote: false },
  distance_rates: {
    enabled: false,
    base_fee: 100,
    per_km: 30,
    min_fee: 100,
    max_fee: 0,
    max_km: 0,
    round_to: 10,
    est_days: 'same_day',
  },
};

/** Free shipping switched on with no amount set starts here. */
export const FREE_SHIPPING_SUGGESTION = 2000;

type Loose = Record<string, unknown>;
const isObject = (v: unknown): v is Loose => typeof v === 'object' && v !== null && !Array.isArray(v);
const obj = (v: unknown): Loose => (isObject(v) ? v : {});

/** The stored object over the defaults, the three nested objects field by field. */
export function mergeShipping(stored: unknown): ShippingSettings {
  const s = obj(stored);
  const zones = Array.isArray(s.delivery_zones) ? s.delivery_zones.filter(isObject) : [];
  return {
    ...fillDefaults(DEFAULT_SHIPPING, s),
    delivery_zones: zones as unknown as DeliveryZone[],
    local_delivery: fillDefaults(DEFAULT_SHIPPING.local_delivery, s.local_delivery),
    fallback_shipping: fillDefaults(DEFAULT_SHIPPING.fallback_shipping, s.fallback_shipping),
    distance_rates: fillDefaults(DEFAULT_SHIPPING.distance_rates, s.distance_rates),
  };
}

export const PROCESSING_LABELS: Record<string, string> = {
  same_day: 'Same day',
  '1_2_days': '1–2 business days',
  '3_5_days': '3–5 business days',
  '5_7_days': '5–7 business days',
  custom: 'Custom',
};

export const ESTIMATE_LABELS: Record<string, string> = {
  same_day: 'Same day',
  '1_2_days': '1–2 days',
  '3_5_days': '3–5 days',
};

export const PICKUP_CHOICE_LABELS: Record<PickupReadyTime, string> = {
  '1_hour': 'Usually ready in 1 hour',
  '2_hours': 'Usually ready in 2 hours',
  same_day: 'Usually ready same day',
  next_day: 'Usually ready next business day',
};

const PICKUP_SUMMARIES: Record<PickupReadyTime, string> = {
  '1_hour': 'Ready in 1 hour',
  '2_hours': 'Ready in 2 hours',
  same_day: 'Ready same day',
  next_day: 'Ready next business day',
};

export function pickupReadyTime(value: unknown): PickupReadyTime {
  return (PICKUP_READY_TIMES as readonly unknown[]).includes(value) ? (value as PickupReadyTime) : '2_hours';
}

export function pickupSummary(value: unknown): string {
  return PICKUP_SUMMARIES[pickupReadyTime(value)];
}

export function currencyOf(seller: unknown): string {
  const c = obj(seller).currency;
  return typeof c === 'string' && c.trim() ? c.trim().toUpperCase() : 'KES';
}

/** The floor every KES delivery fee keeps on short trips, whatever the shop sets. */
export function platformFloor(currency: string): number {
  return currency.toUpperCase() === 'KES' ? 70 : 0;
}

/** The fee for a trip of `km`: base plus distance, raised to the floor, capped, then rounded. */
export function distanceFee(rates: DistanceRates, km: number, floorOfPlatform: number): number {
  const floor = Math.max(rates.min_fee > 0 ? rates.min_fee : 0, floorOfPlatform);
  let fee = rates.base_fee + rates.per_km * km;
  if (floor > 0 && fee < floor) fee = floor;
  if (rates.max_fee > 0 && fee > rates.max_fee) fee = rates.max_fee;
  if (rates.round_to > 0) {
    fee = Math.floor(fee / rates.round_to + 0.5) * rates.round_to;
    if (fee < floor) fee = Math.ceil(floor / rates.round_to) * rates.round_to;
  }
  return fee;
}

/** Digits only, as the amount fields keep them; an empty field is 0. */
export function digitsValue(text: string): number {
  const digits = text.replace(/\D/g, '');
  return digits ? Number(digits) : 0;
}

/** The typed text's leading whole number, 0 when it has none. */
export function leadingWholeNumber(text: string): number {
  const m = /^\s*(\d+)/.exec(text);
  return m?.[1] ? Number(m[1]) : 0;
}

const amount = (n: number) => n.toLocaleString('en-KE');

export function freeShippingSummary(min: number, currency: string): string {
  return min > 0
    ? `Free on orders above ${currency} ${amount(min)}`
    : 'Waive delivery fees when orders exceed a threshold';
}

export function localDeliverySummary(local: LocalDelivery, currency: string): string {
  if (!local.enabled) return 'Set a radius, fee, and eligible areas for local deliveries';
  const n = local.eligible_areas.length;
  const areas = n > 0 ? ` · ${n} ${n === 1 ? 'area' : 'areas'}` : '';
  return `${local.radius_km} km radius · ${currency} ${amount(local.fee)} fee${areas}`;
}

export function distanceSummary(rates: DistanceRates, currency: string): string {
  if (!rates.enabled) return 'Requires a map pin on your location so distance can be measured';
  const limit = rates.max_km > 0 ? ` · up to ${rates.max_km} km` : '';
  return `${currency} ${amount(rates.base_fee)} + ${currency} ${amount(rates.per_km)}/km${limit}`;
}

export function distancePreview(rates: DistanceRates, currency: string): string {
  const floor = platformFloor(currency);
  const at = (km: number) => `${currency} ${amount(distanceFee(rates, km, floor))}`;
  return `Example: 3 km costs ${at(3)} · 10 km costs ${at(10)}`;
}

export function zoneLine(zone: DeliveryZone, currency: string): string {
  return `${currency} ${amount(zone.rate)} · ${ESTIMATE_LABELS[zone.est_days] ?? zone.est_days}`;
}

export interface ZoneDraft {
  name: string;
  place_id: string;
  rate: number;
  est_days: string;
}

export const EMPTY_ZONE: ZoneDraft = { name: '', place_id: '', rate: 0, est_days: '1_2_days' };

export function zoneReady(draft: ZoneDraft): boolean {
  return draft.name.trim() !== '' && draft.rate > 0;
}

export function zoneFromDraft(draft: ZoneDraft): DeliveryZone {
  const zone: DeliveryZone = {
    name: draft.name.trim(),
    rate: draft.rate,
    est_days: draft.est_days,
    active: true,
    carrier_integration: 'custom',
  };
  if (draft.place_id) zone.place_id = draft.place_id;
  return zone;
}

/** A new zone goes last; an edited one keeps its other fields under the dialog's. */
export function saveZone(zones: DeliveryZone[], draft: ZoneDraft, index: number | null): DeliveryZone[] {
  const zone = zoneFromDraft(draft);
  if (index === null) return [...zones, zone];
  return zones.map((z, i) => {
    if (i !== index) return z;
    const merged: DeliveryZone = { ...z, ...zone };
    if (!draft.place_id) delete merged.place_id;
    return merged;
  });
}

/** Adds an area once; the list keeps its order. */
export function addArea(areas: string[], name: string): string[] {
  const area = name.trim();
  return area && !areas.includes(area) ? [...areas, area] : areas;
}

export interface PickupFields {
  pickup_enabled: boolean;
  pickup_ready_time: PickupReadyTime;
  pickup_instructions: string;
}

export function pickupOf(location: Loose): PickupFields {
  return {
    pickup_enabled: location.pickup_enabled === true,
    pickup_ready_time: pickupReadyTime(location.pickup_ready_time),
    pickup_instructions: typeof location.pickup_instructions === 'string' ? location.pickup_instructions : '',
  };
}
