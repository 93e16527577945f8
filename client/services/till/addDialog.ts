// The add dialog's rules: single and multi-select modes, the option grid, the best-variant choice,
// the bank of chosen variants, and what confirming writes to the cart.
import { activeVariants, fmtMoney, round2, variantMatrix, type VariantMatrix } from '../money';
import type { Product, ProductVariant } from '../records';
import { MAX_LINE_QUANTITY, lineFor, type CartLine } from './cart';

export interface BankEntry {
  variantId: string;
  quantity: number;
}

export interface AddDialogState {
  product: Product;
  /** The key of the cart line being edited, or null for a new pick. */
  editingKey: string | null;
  mode: 'single' | 'multi';
  variants: ProductVariant[];
  matrix: VariantMatrix | null;
  /** The chosen value of each axis, in axis order (option grid only). */
  selection: string[];
  /** Single mode: the chosen variant. */
  variantId: string | null;
  quantity: number;
  bank: BankEntry[];
}

/** A variant is in stock unless its stock is a number at or below 0. */
export function inStock(v: ProductVariant | undefined | null): boolean {
  return !(typeof v?.stock === 'number' && v.stock <= 0);
}

const idOf = (v: ProductVariant): string => v._id ?? '';

function partsOf(state: Pick<AddDialogState, 'matrix'>, v: ProductVariant): string[] {
  return state.matrix?.parts[idOf(v)] ?? [];
}

function clampQty(q: number, min: number): number {
  if (!Number.isFinite(q)) return min;
  return Math.min(MAX_LINE_QUANTITY, Math.max(min, Math.round(q)));
}

export function openAddDialog(product: Product, editing?: CartLine | null): AddDialogState {
  const variants = activeVariants(product).filter((v) => idOf(v) !== '');
  const matrix = variantMatrix(variants);
  const multi = variants.length > 0 && !editing;
  const base = {
    product,
    editingKey: editing?.key ?? null,
    mode: multi ? 'multi' : 'single',
    variants,
    matrix,
  };
  const first = variants[0];
  if (editing) {
    const v = variants.find((x) => idOf(x) === editing.variant_id) ?? null;
    return {
      ...(base as Pick<AddDialogState, 'product' | 'editingKey' | 'mode' | 'variants' | 'matrix'>),
      selection: v && matrix ? partsOf({ matrix }, v) : [],
      variantId: v ? idOf(v) : null,
      quantity: clampQty(editing.quantity, 1),
      bank: [],
    };
  }
  const seed = variants.find(inStock) ?? first;
  return {
    ...(base as Pick<AddDialogState, 'product' | 'editingKey' | 'mode' | 'variants' | 'matrix'>),
    selection: seed && matrix ? partsOf({ matrix }, seed) : [],
    variantId: first ? idOf(first) : null,
    quantity: 1,
    bank: multi && !matrix && first ? [{ variantId: idOf(first), quantity: 1 }] : [],
  };
}

/**
 * Among the variants having `value` on axis `axis`: in stock beats out of stock; then the one agreeing
 * with the current selection on more of the other axes; then the first in list order.
 */
export function bestVariant(
  variants: readonly ProductVariant[],
  matrix: VariantMatrix,
  selection: readonly string[],
  axis: number,
  value: string,
): ProductVariant | null {
  let best: ProductVariant | null = null;
  let bestScore = -1;
  for (const v of variants) {
    const parts = matrix.parts[idOf(v)];
    if (!parts || parts[axis] !== value) continue;
    let agree = 0;
    parts.forEach((p, i) => {
      if (i !== axis && p === selection[i]) agree += 1;
    });
    // Stock outweighs any number of agreeing axes.
    const score = (inStock(v) ? 1000 : 0) + agree;
    if (score > bestScore) {
      best = v;
      bestScore = score;
    }
  }
  return best;
}

export function pickValue(state: AddDialogState, axis: number, value: string): AddDialogState {
  if (!state.matrix) return state;
  const v = bestVariant(state.variants, state.matrix, state.selection, axis, value);
  if (!v) return state;
  return {
    ...state,
    selection: partsOf(state, v),
    variantId: state.mode === 'single' ? idOf(v) : state.variantId,
  };
}

/** With an option grid: the variant whose values equal the selection exactly. */
export function matchedVariant(state: AddDialogState): ProductVariant | null {
  if (!state.matrix) return null;
  return (
    state.variants.find((v) => {
      const parts = partsOf(state, v);
      return parts.length === state.selection.length && parts.every((p, i) => p === state.selection[i]);
    }) ?? null
  );
}

/** A value is out of stock when every variant having it is. */
export function valueOutOfStock(state: AddDialogState, axis: number, value: string): boolean {
  const having = state.variants.filter((v) => partsOf(state, v)[axis] === value);
  return having.length > 0 && having.every((v) => !inStock(v));
}

export function chosenVariant(state: AddDialogState): ProductVariant | null {
  return state.variants.find((v) => idOf(v) === state.variantId) ?? null;
}

export function selectVariant(state: AddDialogState, variantId: string): AddDialogState {
  const v = state.variants.find((x) => idOf(x) === variantId);
  if (!v) return state;
  return { ...state, variantId, selection: state.matrix ? partsOf(state, v) : state.selection };
}

export function setQuantity(state: AddDialogState, quantity: number): AddDialogState {
  return { ...state, quantity: clampQty(quantity, 1) };
}

/** Sets a variant's quantity in the bank; 0 removes it, a new variant is appended. */
export function setBank(state: AddDialogState, variantId: string, quantity: number): AddDialogState {
  const q = clampQty(quantity, 0);
  const i = state.bank.findIndex((e) => e.variantId === variantId);
  if (q === 0) return i < 0 ? state : { ...state, bank: state.bank.filter((e) => e.variantId !== variantId) };
  if (i < 0) return { ...state, bank: [...state.bank, { variantId, quantity: q }] };
  const bank = state.bank.slice();
  bank[i] = { variantId, quantity: q };
  return { ...state, bank };
}

/** A tile tap without an option grid: multi-select toggles the bank, single mode selects. */
export function tapTile(state: AddDialogState, variantId: string): AddDialogState {
  const v = state.variants.find((x) => idOf(x) === variantId);
  if (!v || !inStock(v)) return state;
  if (state.mode === 'single') return selectVariant(state, variantId);
  const inBank = state.bank.some((e) => e.variantId === variantId);
  return setBank(state, variantId, inBank ? 0 : 1);
}

export function bankQuantity(state: AddDialogState): number {
  return state.bank.reduce((n, e) => n + e.quantity, 0);
}

const priceOf = (state: AddDialogState, v: ProductVariant | null): number =>
  lineFor(state.product, v, 1).price;

export function bankTotal(state: AddDialogState): number {
  return round2(
    state.bank.reduce((sum, e) => {
      const v = state.variants.find((x) => idOf(x) === e.variantId) ?? null;
      return sum + priceOf(state, v) * e.quantity;
    }, 0),
  );
}

export function unitPriceLine(state: AddDialogState): string {
  const withName = (v: ProductVariant | null) => {
    const price = fmtMoney(priceOf(state, v));
    return v?.name ? `${price}  ·  ${v.name}` : price;
  };
  if (state.mode === 'single') return withName(chosenVariant(state));
  if (state.bank.length === 0) return withName(matchedVariant(state));
  if (state.bank.length === 1) {
    const only = state.variants.find((x) => idOf(x) === state.bank[0]?.variantId) ?? null;
    return withName(only);
  }
  return `${state.bank.length} options  ·  ${fmtMoney(bankTotal(state))}`;
}

export interface ConfirmButton {
  label: string;
  disabled: boolean;
}

export function confirmButton(state: AddDialogState): ConfirmButton {
  if (state.mode === 'multi') {
    if (state.bank.length === 0) {
      const m = matchedVariant(state);
      if (!m || !inStock(m)) return { label: m ? 'Out of stock' : 'Select an option', disabled: true };
      return { label: `Add  ·  ${fmtMoney(priceOf(state, m))}`, disabled: false };
    }
    const n = bankQuantity(state);
    return { label: `${n > 1 ? `Add ${n}` : 'Add'}  ·  ${fmtMoney(bankTotal(state))}`, disabled: false };
  }
  const amount = round2(priceOf(state, chosenVariant(state)) * state.quantity);
  return { label: `${state.editingKey ? 'Update' : 'Add'}  ·  ${fmtMoney(amount)}`, disabled: false };
}

/**
 * What confirming writes, and which line it replaces. Choosing another variant while editing replaces
 * the edited line instead of leaving it beside the new one, so the sale never charges for both.
 */
export function confirmLines(state: AddDialogState): { lines: CartLine[]; replaces: string | null } {
  if (state.mode === 'multi') {
    if (state.bank.length === 0) {
      const m = matchedVariant(state);
      return { lines: m && inStock(m) ? [lineFor(state.product, m, 1)] : [], replaces: null };
    }
    const lines = state.bank.flatMap((e) => {
      const v = state.variants.find((x) => idOf(x) === e.variantId);
      return v ? [lineFor(state.product, v, e.quantity)] : [];
    });
    return { lines, replaces: null };
  }
  const line = lineFor(state.product, chosenVariant(state), state.quantity);
  const replaces = state.editingKey && state.editingKey !== line.key ? state.editingKey : null;
  return { lines: [line], replaces };
}

/** Digits a person can type into a quantity: no more than the largest quantity has. */
export const QUANTITY_MAX_DIGITS = String(MAX_LINE_QUANTITY).length;

/** The quantity field's text as it is being typed; empty means 1. */
export function typedQuantity(text: string): number {
  const digits = text.replace(/\D/g, '').slice(0, QUANTITY_MAX_DIGITS);
  return digits === '' ? 1 : clampQty(Number(digits), 1);
}

export interface OverStock {
  name: string;
  quantity: number;
  stock: number;
}

/** Lines confirming would write with more units than their counted stock: the cashier is asked first. */
export function overStock(state: AddDialogState): OverStock[] {
  const title = state.product.title ?? 'Product';
  const check = (stock: unknown, quantity: number, name: string): OverStock[] =>
    typeof stock === 'number' && quantity > stock ? [{ name, quantity, stock: Math.max(0, stock) }] : [];
  if (state.mode === 'multi') {
    if (state.bank.length === 0) return [];
    return state.bank.flatMap((e) => {
      const v = state.variants.find((x) => idOf(x) === e.variantId);
      return v ? check(v.stock, e.quantity, v.name ?? title) : [];
    });
  }
  const v = chosenVariant(state);
  return v
    ? check(v.stock, state.quantity, v.name ? `${title} ${v.name}` : title)
    : check(state.product.stock, state.quantity, title);
}

/** The question asked before adding more than is in stock. */
export function overStockQuestion(over: readonly OverStock[]): string {
  const parts = over.map((o) =>
    o.stock === 0 ? `${o.name}: none in stock` : `${o.name}: only ${o.stock} in stock`,
  );
  const asked = over.reduce((n, o) => n + o.quantity, 0);
  return `${parts.join('; ')}. Add ${asked} anyway?`;
}
