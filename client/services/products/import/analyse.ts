// Everything the import learns from a file's text before the owner maps anything.
import type { ColumnMapping } from './fields';
import { autoMapColumns } from './map';
import { parseCSV } from './parse';
import { productLimitMessage, summariseRows } from './plan';
import { validateRows, type ValidationEntry } from './validate';

export interface CsvAnalysis {
  headers: string[];
  rows: string[][];
  mapping: ColumnMapping;
  errors: ValidationEntry[];
  /** Why the file cannot be imported at all (too many products), or null. */
  refusal: string | null;
}

export function analyseCsv(text: string): CsvAnalysis {
  const { headers, rows } = parseCSV(text);
  const mapping = autoMapColumns(headers);
  const errors = validateRows(rows, headers, mapping);
  const refusal = productLimitMessage(summariseRows(rows, headers, mapping).products);
  return { headers, rows, mapping, errors, refusal };
}
