// Scan to cart: what a scanned code does to the cart, decided without touching it.
import { fmtMoney, sellable, activeVariants } from '../money';
import type { Product } from '../records';
import { findByCode } from '../scanner/findByCode';
import { lineFor, type CartLine } from './cart';

export type ScanOutcome =
  | { kind: 'ignore' }
  | { kind: 'miss'; code: string }
  /** Several active variants and no variant code matched: the add dialog opens, nothing is added. */
  | { kind: 'choose'; product: Product }
  | { kind: 'add'; line: CartLine; title: string; subtitle: string };

export function scanOutcome(products: readonly Product[], raw: string): ScanOutcome {
  const code = raw.trim();
  if (code === '') return { kind: 'ignore' };
  const match = findByCode(products.filter(sellable), code);
  if (!match) return { kind: 'miss', code };
  let variant = match.variant;
  if (!variant) {
    const variants = activeVariants(match.product);
    if (variants.length === 1) variant = variants[0];
    else if (variants.length > 1) return { kind: 'choose', product: match.product };
  }
  const line = lineFor(match.product, variant, 1);
  const price = fmtMoney(line.price);
  return {
    kind: 'add',
    line,
    title: line.title,
    subtitle: variant?.name ? `${variant.name}  ${price}` : price,
  };
}
