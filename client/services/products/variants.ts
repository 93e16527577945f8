// Product options and the variants they generate: every combination of the option values, options in
// order and values in order. Pure: the editor keeps the rows and asks here for the next ones.
import type { MediaRef, ProductVariant } from '../records';

export const MAX_OPTIONS = 3;
/** The id a variant carries when it has none of its own. */
export const NO_VARIANT_ID = '000000000000000000000000';

export interface ProductOption {
  name: string;
  values: string[];
}

/** A variant as the editor holds it: amounts and counts as the text in their boxes. */
export interface VariantRow {
  /** The record's id, or a temporary one for a variant the service has not stored yet. */
  key: string;
  /** True when `key` is the service's id. */
  stored: boolean;
  name: string;
  options: Record<string, string>;
  price: string;
  compareAt: string;
  sku: string;
  barcode: string;
  stock: string;
  weight: string;
  image?: MediaRef;
}

export type OptionResult = { ok: true; options: ProductOption[] } | { ok: false; error: string };

export const OPTION_ERRORS = {
  tooMany: `A product can have at most ${MAX_OPTIONS} options.`,
  emptyName: 'Enter an option name.',
  duplicateName: 'This option already exists.',
  emptyValue: 'Enter a value.',
  duplicateValue: 'This value is already in the option.',
} as const;

export function addOption(options: readonly ProductOption[], name: string): OptionResult {
  const trimmed = name.trim();
  if (options.length >= MAX_OPTIONS) return { ok: false, error: OPTION_ERRORS.tooMany };
  if (!trimmed) return { ok: false, error: OPTION_ERRORS.emptyName };
  const lower = trimmed.toLowerCase();
  if (options.some((o) => o.name.trim().toLowerCase() === lower))
    return { ok: false, error: OPTION_ERRORS.duplicateName };
  return { ok: true, options: [...options, { name: trimmed, values: [] }] };
}

export function addOptionValue(
  options: readonly ProductOption[],
  index: number,
  value: string,
): OptionResult {
  const trimmed = value.trim();
  const option = options[index];
  if (!option) return { ok: true, options: [...options] };
  if (!trimmed) return { ok: false, error: OPTION_ERRORS.emptyValue };
  if (option.values.includes(trimmed)) return { ok: false, error: OPTION_ERRORS.duplicateValue };
  return {
    ok: true,
    options: options.map((o, i) => (i === index ? { ...o, values: [...o.values, trimmed] } : o)),
  };
}

export function removeOptionValue(
  options: readonly ProductOption[],
  index: number,
  value: string,
): ProductOption[] {
  return options.map((o, i) => (i === index ? { ...o, values: o.values.filter((v) => v !== value) } : o));
}

export function removeOption(options: readonly ProductOption[], index: number): ProductOption[] {
  return options.filter((_, i) => i !== index);
}

/** Every combination of the values, options in order and values in order; none when any option is empty. */
export function combinations(options: readonly ProductOption[]): Record<string, string>[] {
  if (options.length === 0 || options.some((o) => o.values.length === 0)) return [];
  let combos: Record<string, string>[] = [{}];
  for (const option of options) {
    combos = combos.flatMap((combo) => option.values.map((value) => ({ ...combo, [option.name]: value })));
  }
  return combos;
}

export function variantName(options: readonly ProductOption[], combo: Record<string, string>): string {
  return options.map((o) => combo[o.name] ?? '').join(' / ');
}

/**
 * The variants for the options. A combination whose name an existing row has keeps that row's id and
 * entries; a new one starts at the product price with stock "0".
 */
export function generateVariants(
  options: readonly ProductOption[],
  existing: readonly VariantRow[],
  productPrice: string,
  newKey: () => string,
): VariantRow[] {
  const byName = new Map(existing.map((row) => [row.name, row]));
  return combinations(options).map((combo) => {
    const name = variantName(options, combo);
    const kept = byName.get(name);
    if (kept) return { ...kept, options: combo };
    return {
      key: newKey(),
      stored: false,
      name,
      options: combo,
      price: productPrice,
      compareAt: '',
      sku: '',
      barcode: '',
      stock: '0',
      weight: '',
    };
  });
}

/** The options a stored product's variants were made from: each name with its values in first-seen order. */
export function optionsFromVariants(variants: readonly ProductVariant[] | null | undefined): ProductOption[] {
  const options: ProductOption[] = [];
  for (const variant of variants ?? []) {
    for (const [name, raw] of Object.entries(variant.options ?? {})) {
      const value = raw == null ? '' : String(raw);
      let option = options.find((o) => o.name === name);
      if (!option) {
        option = { name, values: [] };
        options.push(option);
      }
      if (value && !option.values.includes(value)) option.values.push(value);
    }
  }
  return options.slice(0, MAX_OPTIONS);
}
