// Text helpers of the document renderer. Every shop or customer text placed in a document passes
// through `esc`; every address through `safeUrl`; every colour through `safeColor`.
import { receiptHost } from '../config';
import type { PrintSeller, ReceiptAddress } from '../printer/receipt';

export function esc(value: unknown): string {
  if (value === undefined || value === null) return '';
  return String(value)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

/** The address when it is http:, https: or an inline image; anything else (javascript:, file:) is left out. */
export function safeUrl(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const url = value.trim();
  if (/^data:image\//i.test(url)) return url;
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? url : null;
  } catch {
    return null;
  }
}

const COLOR =
  /^(#[0-9a-f]{3,4}|#[0-9a-f]{6}|#[0-9a-f]{8}|(rgb|rgba|hsl|hsla)\(\s*[-+\d.%\s,/a-z]*\)|[a-z]+)$/i;

/** A colour setting that is a plain colour value, else the fallback (settings never inject CSS). */
export function safeColor(value: unknown, fallback: string): string {
  return typeof value === 'string' && COLOR.test(value.trim()) && !/[;{}:]/.test(value)
    ? value.trim()
    : fallback;
}

/** Finite number or the fallback, for sizes read from stored settings. */
export function num(value: unknown, fallback: number): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? n : fallback;
}

const moneyFormats = new Map<string, Intl.NumberFormat>();

export function money(amount: number | null | undefined, currency = 'KES'): string {
  const value = typeof amount === 'number' && Number.isFinite(amount) ? amount : 0;
  let format = moneyFormats.get(currency);
  if (!format) {
    try {
      format = new Intl.NumberFormat('en-KE', { style: 'currency', currency });
    } catch {
      return `${currency} ${Math.round(value)}`;
    }
    moneyFormats.set(currency, format);
  }
  return format.format(value);
}

const dateFormat = new Intl.DateTimeFormat('en-KE', { day: '2-digit', month: 'short', year: 'numeric' });

export function formatDate(value: string | number | Date | null | undefined): string {
  if (value === undefined || value === null || value === '') return '';
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? '' : dateFormat.format(date);
}

function present(v: unknown): v is string | number {
  return v !== undefined && v !== null && String(v).trim() !== '';
}

function lines(parts: unknown[], muted = false): string {
  return parts
    .filter(present)
    .map((p) => `<div${muted ? ' class="muted"' : ''}>${esc(p)}</div>`)
    .join('');
}

export function addressLines(a: ReceiptAddress | null | undefined): string[] {
  if (!a) return [];
  const name = a.full_name || [a.first_name, a.last_name].filter(present).join(' ');
  const region = [a.city, a.state || a.province, a.postal_code || a.zip].filter(present).join(', ');
  return [
    name,
    a.address_line_1 || a.address1,
    a.address_line_2 || a.address2,
    region,
    a.country,
    a.phone,
    present(a.tax_id) ? `KRA PIN: ${a.tax_id}` : '',
  ]
    .filter(present)
    .map(String);
}

export function addressBlock(address: ReceiptAddress | null | undefined): string {
  const parts = addressLines(address);
  return parts.length === 0 ? '<div class="muted">—</div>' : lines(parts);
}

export function sellerEmail(seller: PrintSeller | null | undefined): string {
  return seller?.business_email || seller?.email || '';
}

export function sellerAddress(
  seller: PrintSeller | null | undefined,
  includeName = true,
  includeAddress = true,
  includeContact = true,
): string {
  if (!seller) return '';
  const location = seller.locations?.[0];
  return lines([
    includeName ? seller.store_name : '',
    includeAddress ? location?.address : '',
    includeAddress ? [location?.city, location?.country].filter(present).join(', ') : '',
    includeContact ? sellerEmail(seller) : '',
    includeContact ? seller.phone : '',
    // The tax number is always shown: buyers need it on every document.
    present(seller.tax_id) ? `KRA PIN: ${seller.tax_id}` : '',
  ]);
}

/** Public receipt page of a sale recorded on the device; replaced by the sync layer's helper when it lands. */
export function receiptRedirectUrl(clientUuid: string): string {
  return `${receiptHost()}/r/${encodeURIComponent(clientUuid)}`;
}

export function imageUrl(value: string | { url?: string | null } | null | undefined): string | null {
  return safeUrl(typeof value === 'string' ? value : value?.url);
}
