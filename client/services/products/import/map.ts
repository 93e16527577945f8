// Matching a file's headers to the product fields.
import { PRODUCT_FIELDS, type ColumnMapping } from './fields';

/** Lower case, only letters and digits, single blanks: "Body (HTML)" and "body html" compare equal. */
export function normaliseHeader(text: string): string {
  return text
    .toLowerCase()
    .replace(/[^a-z0-9]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

const NAMES: ReadonlyMap<string, ReadonlySet<string>> = new Map(
  PRODUCT_FIELDS.map((f) => [
    f.key,
    new Set([f.label, f.key, ...f.aliases].map(normaliseHeader).filter((n) => n !== '')),
  ]),
);

/** Each field in catalogue order takes the first free header that names it. */
export function autoMapColumns(headers: readonly string[]): ColumnMapping {
  const mapping: ColumnMapping = {};
  const taken = new Set<number>();
  const normal = headers.map(normaliseHeader);
  for (const field of PRODUCT_FIELDS) {
    const names = NAMES.get(field.key);
    const index = normal.findIndex((n, i) => !taken.has(i) && names?.has(n) === true);
    const header = headers[index];
    if (header === undefined) continue;
    taken.add(index);
    mapping[field.key] = header;
  }
  return mapping;
}

export interface ColumnChoice {
  header: string;
  label: string;
  /** Mapped to another field, so this one cannot take it. */
  disabled: boolean;
}

/** The headers a field's selector offers, those used by other fields marked " (used)". */
export function columnChoices(
  headers: readonly string[],
  mapping: ColumnMapping,
  fieldKey: string,
): ColumnChoice[] {
  const usedBy = new Map(Object.entries(mapping).map(([key, header]) => [header, key]));
  return headers.map((header) => {
    const owner = usedBy.get(header);
    const disabled = owner !== undefined && owner !== fieldKey;
    return { header, label: disabled ? `${header} (used)` : header, disabled };
  });
}
