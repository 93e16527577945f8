// Customer CSV files on this side: the sample file the import screen offers, and the texts of the
// import's check and result. The export itself is written by the service.
import { toCsv } from '../orders/csv';
import type { ImportPreflight, ImportResult } from './replies';

/** The only columns the import reads; `email` is required. */
export const IMPORT_COLUMNS = [
  'email',
  'first_name',
  'last_name',
  'phone',
  'tags',
  'marketing_email',
  'marketing_sms',
  'language',
  'address_line_1',
  'address_line_2',
  'city',
  'state',
  'postal_code',
  'country',
  'notes',
] as const;

export const SAMPLE_FILE_NAME = 'tendora-customers-sample.csv';

const SAMPLE_ROWS: readonly Record<(typeof IMPORT_COLUMNS)[number], string>[] = [
  {
    email: 'wanjiku.kamau@example.com',
    first_name: 'Wanjiku',
    last_name: 'Kamau',
    phone: '+254712345678',
    tags: 'vip|wholesale',
    marketing_email: 'yes',
    marketing_sms: 'no',
    language: 'en',
    address_line_1: 'Moi Avenue 14',
    address_line_2: 'Shop 3',
    city: 'Nairobi',
    state: 'Nairobi County',
    postal_code: '00100',
    country: 'Kenya',
    notes: 'Prefers delivery before noon',
  },
  {
    email: 'otieno.odhiambo@example.com',
    first_name: 'Otieno',
    last_name: 'Odhiambo',
    phone: '+254722000111',
    tags: '',
    marketing_email: '',
    marketing_sms: '',
    language: 'sw',
    address_line_1: '',
    address_line_2: '',
    city: 'Kisumu',
    state: '',
    postal_code: '',
    country: 'Kenya',
    notes: '',
  },
];

export function sampleCsv(): string {
  return `${toCsv([IMPORT_COLUMNS, ...SAMPLE_ROWS.map((r) => IMPORT_COLUMNS.map((c) => r[c]))])}\n`;
}

export const PREVIEW_COLUMNS = ['email', 'first_name', 'last_name', 'phone', 'tags'] as const;

/** A preview cell as text: lists (tags) joined by "|", as they are written in the file. */
export function previewCell(value: unknown): string {
  if (Array.isArray(value)) return value.map(String).join('|');
  if (value === null || value === undefined) return '';
  return typeof value === 'object' ? JSON.stringify(value) : String(value);
}

export function errorLine(e: ImportPreflight['sample_errors'][number]): string {
  return `• Line ${e.line}: ${e.message}`;
}

export function importable(p: ImportPreflight): number {
  return p.new + p.updated;
}

export function confirmText(p: ImportPreflight): string {
  return `You're about to import ${p.new} new and update ${p.updated} existing customer(s). Invalid rows will be skipped.`;
}

export function importButtonLabel(p: ImportPreflight): string {
  return `Import ${importable(p)} customer(s)`;
}

export function resultText(r: ImportResult): string {
  return `Created ${r.created} · Updated ${r.updated} · Skipped ${r.skipped}`;
}
