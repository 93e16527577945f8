import { describe, expect, it } from 'vitest';
import {
  addArea,
  DEFAULT_SHIPPING,
  distanceFee,
  distancePreview,
  leadingWholeNumber,
  mergeShipping,
  platformFloor,
  saveZone,
  type DistanceRates,
} from './shipping';

const rates = (over: Partial<DistanceRates>): DistanceRates => ({
  ...DEFAULT_SHIPPING.distance_rates,
  ...over,
});

describe('distanceFee', () => {
  it.each([
    // The four worked cases first.
    ['defaults, KES, 3 km', rates({}), 3, 'KES', 190],
    ['defaults, KES, 10 km', rates({}), 10, 'KES', 400],
    [
      'rounding below the floor rounds the floor up',
      rates({ base_fee: 0, per_km: 24, min_fee: 0, round_to: 50 }),
      3,
      'KES',
      100,
    ],
    ['the cap comes before rounding', rates({ max_fee: 195, round_to: 10 }), 40, 'KES', 200],
    [
      'no platform floor outside KES',
      rates({ base_fee: 0, per_km: 10, min_fee: 0, round_to: 0 }),
      3,
      'USD',
      30,
    ],
    // Then the steps one by one.
    [
      'the KES floor lifts a short trip',
      rates({ base_fee: 0, per_km: 10, min_fee: 0, round_to: 0 }),
      3,
      'KES',
      70,
    ],
    [
      'a minimum above the floor wins',
      rates({ base_fee: 0, per_km: 10, min_fee: 150, round_to: 0 }),
      3,
      'KES',
      150,
    ],
    ['halves round up', rates({ base_fee: 5, per_km: 30, min_fee: 0, round_to: 10 }), 6, 'USD', 190],
    [
      'just under a half rounds down',
      rates({ base_fee: 4, per_km: 30, min_fee: 0, round_to: 10 }),
      6,
      'USD',
      180,
    ],
    ['no cap at max 0', rates({ max_fee: 0, round_to: 0 }), 100, 'KES', 3100],
    ['exact amounts at round 0', rates({ base_fee: 101, per_km: 3, min_fee: 0, round_to: 0 }), 3, 'KES', 110],
    ['nothing at all outside KES', rates({ base_fee: 0, per_km: 0, min_fee: 0, round_to: 10 }), 5, 'EUR', 0],
  ])('%s', (_name, r, km, currency, fee) => {
    expect(distanceFee(r, km, platformFloor(currency))).toBe(fee);
  });

  it('previews 3 and 10 km in the shop currency', () => {
    expect(distancePreview(rates({}), 'KES')).toBe('Example: 3 km costs KES 190 · 10 km costs KES 400');
    expect(platformFloor('kes')).toBe(70);
  });
});

describe('mergeShipping', () => {
  it('fills missing fields and the nested objects field by field', () => {
    const merged = mergeShipping({
      free_shipping_min: 500,
      distance_rates: { per_km: 45 },
      local_delivery: { enabled: true },
      delivery_zones: 'broken',
    });
    expect(merged.free_shipping_min).toBe(500);
    expect(merged.processing_time).toBe('1_2_days');
    expect(merged.distance_rates).toEqual({ ...DEFAULT_SHIPPING.distance_rates, per_km: 45 });
    expect(merged.local_delivery).toEqual({ ...DEFAULT_SHIPPING.local_delivery, enabled: true });
    expect(merged.delivery_zones).toEqual([]);
    expect(mergeShipping(undefined)).toEqual(DEFAULT_SHIPPING);
  });

  it('a stored value of the wrong kind takes the default, so the preview never reads NaN', () => {
    const merged = mergeShipping({
      free_shipping_min: '500',
      distance_rates: { per_km: 'thirty', round_to: null, base_fee: 120 },
      local_delivery: { eligible_areas: 'Kilimani' },
    });
    expect(merged.free_shipping_min).toBe(0);
    expect(merged.distance_rates).toMatchObject({ per_km: 30, round_to: 10, base_fee: 120 });
    expect(merged.local_delivery.eligible_areas).toEqual([]);
  });
});

describe('zones and areas', () => {
  const zone = {
    name: 'Westlands',
    place_id: 'p1',
    rate: 200,
    est_days: 'same_day',
    active: false,
    carrier_integration: 'custom' as const,
  };

  it('appends a new zone active, and merges an edit over the zone it changes', () => {
    const added = saveZone([], { name: ' Kilimani ', place_id: '', rate: 150, est_days: '1_2_days' }, null);
    expect(added).toEqual([
      { name: 'Kilimani', rate: 150, est_days: '1_2_days', active: true, carrier_integration: 'custom' },
    ]);
    const edited = saveZone([zone], { name: 'My estate', place_id: '', rate: 300, est_days: '3_5_days' }, 0);
    expect(edited[0]).toEqual({
      name: 'My estate',
      rate: 300,
      est_days: '3_5_days',
      active: true,
      carrier_integration: 'custom',
    });
  });

  it.each([
    [['Kilimani'], 'Kilimani', ['Kilimani']],
    [['Kilimani'], '  Lavington ', ['Kilimani', 'Lavington']],
    [[], '   ', []],
  ])('adds an area once: %j + %j', (areas, name, out) => {
    expect(addArea(areas, name)).toEqual(out);
  });

  it.each([
    ['350', 350],
    ['  12abc', 12],
    ['abc', 0],
    ['', 0],
    ['7.5', 7],
  ])('the fallback rate of %j is %d', (text, n) => {
    expect(leadingWholeNumber(text)).toBe(n);
  });
});
