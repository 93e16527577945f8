// Turning checked rows into products: a titled row starts a product, the untitled rows under it add
// its variants.
import { MAX_IMPORT_PRODUCTS, type ColumnMapping } from './fields';
import { cellReader, type ValidationEntry } from './validate';

export interface ImportGroup {
  /** Zero-based data row of the product row. */
  productRow: number;
  /** Its continuation rows, in file order. */
  variantRows: number[];
}

export interface ImportPlan {
  groups: ImportGroup[];
  /** Rows with a validation message, left out. */
  skippedRows: number[];
  /** Continuation rows with no product to join: before the first product, or under a skipped one. */
  orphanRows: number[];
}

export function planImport(
  rows: readonly (readonly string[])[],
  headers: readonly string[],
  mapping: ColumnMapping,
  errors: readonly ValidationEntry[],
): ImportPlan {
  const cell = cellReader(headers, mapping);
  const invalid = new Set(errors.map((e) => e.row));
  const plan: ImportPlan = { groups: [], skippedRows: [], orphanRows: [] };
  // null before the first product row and after a skipped one: a variant must never land on the
  // product above a skipped row.
  let current: ImportGroup | null = null;
  rows.forEach((row, index) => {
    const startsProduct = cell(row, 'title') !== '';
    if (startsProduct) {
      if (invalid.has(index)) {
        plan.skippedRows.push(index);
        current = null;
      } else {
        current = { productRow: index, variantRows: [] };
        plan.groups.push(current);
      }
      return;
    }
    if (invalid.has(index)) plan.skippedRows.push(index);
    else if (current) current.variantRows.push(index);
    else plan.orphanRows.push(index);
  });
  return plan;
}

export interface RowSummary {
  products: number;
  variants: number;
  rows: number;
}

/** Products are titled rows; variants the untitled rows that name a handle. */
export function summariseRows(
  rows: readonly (readonly string[])[],
  headers: readonly string[],
  mapping: ColumnMapping,
): RowSummary {
  const cell = cellReader(headers, mapping);
  let products = 0;
  let variants = 0;
  for (const row of rows) {
    if (cell(row, 'title') !== '') products++;
    else if (cell(row, 'handle') !== '') variants++;
  }
  return { products, variants, rows: rows.length };
}

/** The refusal for a file over the product limit, or null when it fits. */
export function productLimitMessage(products: number): string | null {
  if (products <= MAX_IMPORT_PRODUCTS) return null;
  return (
    `This file holds ${products.toLocaleString('en-KE')} products. Import at most ` +
    `${MAX_IMPORT_PRODUCTS.toLocaleString('en-KE')} products at a time: split the file and import each part.`
  );
}
