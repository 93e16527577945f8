// Branch location records as the locations screen reads and writes them, and the texts it shows. Pure.
import { z } from 'zod';

const coordinate = z.number().catch(0);

export const locationSchema = z.looseObject({
  _id: z.string(),
  name: z.string().catch(''),
  address: z.string().nullish().catch(''),
  city: z.string().nullish().catch(''),
  country: z.string().nullish().catch(''),
  default: z.boolean().nullish().catch(false),
  latitude: coordinate.nullish(),
  longitude: coordinate.nullish(),
});
export type BranchLocation = z.infer<typeof locationSchema>;

/** The list from `getLocations`: a bare list or one under `locations`. */
export function locationsOf(reply: unknown): BranchLocation[] {
  const list = Array.isArray(reply)
    ? reply
    : typeof reply === 'object' && reply !== null
      ? (reply as Record<string, unknown>).locations
      : null;
  if (reply === '' || reply === null || reply === undefined) return [];
  if (!Array.isArray(list)) throw new Error('The service answered the locations in an unknown form');
  return list.flatMap((entry) => {
    const parsed = locationSchema.safeParse(entry);
    return parsed.success ? [parsed.data] : [];
  });
}

export const suggestionSchema = z.looseObject({
  place_id: z.string().nullish(),
  name: z.string(),
  formatted_address: z.string().nullish(),
});
export type AddressSuggestion = z.infer<typeof suggestionSchema>;

export function suggestionsOf(reply: unknown): AddressSuggestion[] {
  const list = Array.isArray(reply)
    ? reply
    : typeof reply === 'object' && reply !== null
      ? (reply as Record<string, unknown>).predictions
      : null;
  if (!Array.isArray(list)) return [];
  return list.flatMap((entry) => {
    const parsed = suggestionSchema.safeParse(entry);
    return parsed.success ? [parsed.data] : [];
  });
}

export interface Pin {
  latitude: number;
  longitude: number;
}

/** A pin from stored or looked-up coordinates; both 0 (or missing) means none. */
export function pinOf(latitude: unknown, longitude: unknown): Pin | null {
  const lat = typeof latitude === 'number' && Number.isFinite(latitude) ? latitude : 0;
  const lon = typeof longitude === 'number' && Number.isFinite(longitude) ? longitude : 0;
  return lat === 0 && lon === 0 ? null : { latitude: lat, longitude: lon };
}

export function pinText(pin: Pin): string {
  return `${pin.latitude.toFixed(5)}, ${pin.longitude.toFixed(5)}`;
}

/** "Address, City" with empty parts left out; empty when both are. */
export function addressLine(address: string | null | undefined, city: string | null | undefined): string {
  return [address, city]
    .map((p) => (p ?? '').trim())
    .filter(Boolean)
    .join(', ');
}

export interface LocationDraft {
  name: string;
  address: string;
  city: string;
  country: string;
  isDefault: boolean;
  pin: Pin | null;
}

export function draftFor(
  location: BranchLocation | null,
  sellerCountry: string,
  locationCount: number,
): LocationDraft {
  if (!location)
    return {
      name: '',
      address: '',
      city: '',
      country: sellerCountry,
      isDefault: locationCount === 0,
      pin: null,
    };
  return {
    name: location.name,
    address: location.address ?? '',
    city: location.city ?? '',
    country: location.country ?? '',
    isDefault: location.default === true,
    pin: pinOf(location.latitude, location.longitude),
  };
}

export function locationBody(draft: LocationDraft) {
  return {
    name: draft.name.trim(),
    address: draft.address.trim(),
    city: draft.city.trim(),
    country: draft.country.trim(),
    default: draft.isDefault,
    latitude: draft.pin?.latitude ?? 0,
    longitude: draft.pin?.longitude ?? 0,
  };
}

export const MIN_SEARCH_CHARS = 2;
export const SEARCH_DELAY_MS = 300;
