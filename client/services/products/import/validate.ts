// Checking every mapped cell before anything is sent.
import { PRODUCT_FIELDS, type ColumnMapping, type ImportField } from './fields';
import { isBooleanText, parseNumber } from './values';

export interface ValidationEntry {
  /** Zero-based data row. */
  row: number;
  field: string;
  message: string;
}

/** Reads a row's cells by field key; empty when the field is unmapped or the row is short. */
export type CellReader = (row: readonly string[], key: string) => string;

export function cellReader(headers: readonly string[], mapping: ColumnMapping): CellReader {
  const index = new Map<string, number>();
  for (const [key, header] of Object.entries(mapping)) {
    const i = headers.indexOf(header);
    if (i >= 0) index.set(key, i);
  }
  return (row, key) => {
    const i = index.get(key);
    return i === undefined ? '' : (row[i] ?? '');
  };
}

/** A row without a title under a product row: it adds a variant, so it needs no title or price. */
export function isContinuation(cell: CellReader, row: readonly string[]): boolean {
  return cell(row, 'title') === '' && cell(row, 'handle') !== '';
}

function valueMessage(field: ImportField, value: string): string | null {
  switch (field.type) {
    case 'number':
      return parseNumber(value) === null ? `${field.label} must be a number` : null;
    case 'boolean':
      return isBooleanText(value) ? null : `${field.label} must be true/false`;
    case 'enum': {
      const values = field.values ?? [];
      const lower = value.toLowerCase();
      return values.some((v) => v.toLowerCase() === lower) ? null : `Must be: ${values.join(', ')}`;
    }
    default:
      return null;
  }
}

export function validateRows(
  rows: readonly (readonly string[])[],
  headers: readonly string[],
  mapping: ColumnMapping,
): ValidationEntry[] {
  const cell = cellReader(headers, mapping);
  const mapped = PRODUCT_FIELDS.filter((f) => mapping[f.key] !== undefined || f.required);
  const entries: ValidationEntry[] = [];
  rows.forEach((row, index) => {
    const continuation = isContinuation(cell, row);
    for (const field of mapped) {
      const value = cell(row, field.key);
      if (value === '') {
        if (field.required && !continuation)
          entries.push({ row: index, field: field.key, message: `${field.label} is required` });
        continue;
      }
      const message = valueMessage(field, value);
      if (message) entries.push({ row: index, field: field.key, message });
    }
  });
  return entries;
}
