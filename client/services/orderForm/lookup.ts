// Finding products for the order form by a scanned or typed code, and reading the list replies.
import { activeVariants } from '../money';
import type { Customer, Product } from '../records';
import { findByCode } from '../scanner/findByCode';
import { addOutcome } from '../till/scan';
import type { PickedLine } from './form';

function listOf<T>(reply: unknown, ...keys: string[]): T[] {
  if (Array.isArray(reply)) return reply as T[];
  const r = reply && typeof reply === 'object' ? (reply as Record<string, unknown>) : {};
  for (const k of keys) if (Array.isArray(r[k])) return r[k] as T[];
  return [];
}

export const productsOf = (reply: unknown) =>
  listOf<Product>(reply, 'products', 'data').filter((p) => typeof p?._id === 'string');

export const customersOf = (reply: unknown) =>
  listOf<Customer>(reply, 'customers', 'buyers').filter((c) => typeof c?._id === 'string');

export type CodeOutcome =
  | { kind: 'add'; line: PickedLine; title: string }
  /** The product has several options: the add dialog chooses. */
  | { kind: 'options'; product: Product }
  /** Nothing carries the code itself: the products the search found are offered, none is added. */
  | { kind: 'choose'; products: Product[] }
  | { kind: 'none' };

/** A found product added directly: its only variant, the dialog for several, else the product itself. */
export function pickOutcome(product: Product, variantId?: string): CodeOutcome {
  const variant = variantId ? activeVariants(product).find((v) => v._id === variantId) : undefined;
  const out = addOutcome(product, variant);
  if (out.kind === 'choose') return { kind: 'options', product };
  if (out.kind !== 'add') return { kind: 'none' };
  const { key: _key, ...line } = out.line;
  return { kind: 'add', line, title: out.line.title };
}

/** What a code does, given the products a search for it found. */
export function codeOutcome(found: readonly Product[], code: string): CodeOutcome {
  const match = findByCode(found, code);
  if (match) return pickOutcome(match.product, match.variant?._id);
  return found.length > 0 ? { kind: 'choose', products: [...found] } : { kind: 'none' };
}
