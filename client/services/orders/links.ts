// Outside addresses the order screens open: WhatsApp click-to-chat, map directions and the addresses
// the service hands over (pay links, the eTIMS verification page). Only http: and https: ever open.

/** The address when it is http: or https:, else null (a `javascript:` pay link never runs). */
export function openableUrl(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  try {
    const url = new URL(text);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

/** Opens an outside address in a new window; false when it was refused or blocked. */
export function openExternal(value: unknown): boolean {
  const url = openableUrl(value);
  if (!url) return false;
  try {
    window.open(url, '_blank', 'noopener,noreferrer');
    return true;
  } catch {
    return false;
  }
}

/**
 * The phone in the international form click-to-chat needs: digits only, a leading "00" dropped and a
 * leading "0" (a Kenyan number written locally) turned into 254. Empty when nothing is left.
 */
export function internationalPhone(phone: string | undefined | null): string {
  const digits = (phone ?? '').replace(/\D/g, '');
  if (digits.startsWith('00')) return digits.slice(2);
  if (digits.startsWith('0')) return `254${digits.slice(1)}`;
  return digits;
}

export function whatsappUrl(phone: string | undefined | null, text: string): string {
  const number = internationalPhone(phone);
  return `https://wa.me/${number}?text=${encodeURIComponent(text)}`;
}

// The map service is a build setting; links carry only the point, never the buyer's name.
export function mapServiceHost(): string {
  const configured = import.meta.env.VITE_MAP_SERVICE_HOST as string | undefined;
  return (openableUrl(configured) ?? 'https://www.openstreetmap.org').replace(/\/+$/, '');
}

export interface MapPoint {
  lat: number;
  lng: number;
}

export function pointOf(latitude: unknown, longitude: unknown): MapPoint | null {
  const lat = typeof latitude === 'string' ? Number(latitude) : latitude;
  const lng = typeof longitude === 'string' ? Number(longitude) : longitude;
  if (typeof lat !== 'number' || typeof lng !== 'number' || !Number.isFinite(lat) || !Number.isFinite(lng))
    return null;
  if (Math.abs(lat) > 90 || Math.abs(lng) > 180) return null;
  return { lat, lng };
}

export function directionsUrl(p: MapPoint, host = mapServiceHost()): string {
  return `${host}/directions?route=%3B${p.lat}%2C${p.lng}`;
}

export function pinUrl(p: MapPoint, host = mapServiceHost()): string {
  return `${host}/?mlat=${p.lat}&mlon=${p.lng}#map=17/${p.lat}/${p.lng}`;
}
