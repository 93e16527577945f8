import { describe, expect, it } from 'vitest';
import { addressLine, draftFor, locationBody, locationsOf, pinOf, pinText } from './locations';

describe('pins', () => {
  it.each([
    [-1.2676, 36.8108, '-1.26760, 36.81080'],
    [0.514277, 35.269779, '0.51428, 35.26978'],
    [0, 36.8, '0.00000, 36.80000'],
  ])('%d, %d shows as %s', (lat, lon, text) => {
    const pin = pinOf(lat, lon);
    expect(pin && pinText(pin)).toBe(text);
  });

  it.each([
    ['both zero', 0, 0],
    ['missing', undefined, undefined],
    ['not numbers', '1.2', null],
  ])('no pin when %s', (_name, lat, lon) => {
    expect(pinOf(lat, lon)).toBeNull();
  });
});

describe('the location dialog', () => {
  it('ticks default only for the first location of the shop and takes the seller country', () => {
    expect(draftFor(null, 'KE', 0)).toMatchObject({ isDefault: true, country: 'KE', pin: null });
    expect(draftFor(null, '', 1).isDefault).toBe(false);
  });

  it('sends trimmed fields and 0 coordinates without a pin', () => {
    const draft = { ...draftFor(null, ' KE ', 1), name: '  Main  ', address: ' Moi Ave ' };
    expect(locationBody(draft)).toEqual({
      name: 'Main',
      address: 'Moi Ave',
      city: '',
      country: 'KE',
      default: false,
      latitude: 0,
      longitude: 0,
    });
  });

  it('opens a stored location at 0, 0 without a pin and joins its address line', () => {
    const [loc] = locationsOf({
      locations: [{ _id: 'a', name: 'CBD', address: 'Moi Ave', latitude: 0, longitude: 0 }],
    });
    expect(loc && draftFor(loc, 'KE', 1).pin).toBeNull();
    expect(addressLine('Moi Ave', '')).toBe('Moi Ave');
    expect(addressLine(' ', null)).toBe('');
    expect(addressLine('Moi Ave', 'Nairobi')).toBe('Moi Ave, Nairobi');
  });

  it('reads an empty answer as no locations and refuses an unknown shape', () => {
    expect(locationsOf('')).toEqual([]);
    expect(() => locationsOf({ rows: 3 })).toThrow();
  });
});
