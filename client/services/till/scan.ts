// Scan to cart: what a scanned code does to the cart, decided without touching it.
import { fmtMoney, sellable, activeVariants } from '../money';
import type { Product, ProductVariant } from '../records';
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
  return addOutcome(match.product, match.variant);
}

/** One more unit of a product (or of the variant named): its only variant, or the add dialog when it has several. */
export function addOutcome(product: Product, chosen?: ProductVariant): ScanOutcome {
  let variant = chosen;
  if (!variant) {
    const variants = activeVariants(product);
    if (variants.length === 1) variant = variants[0];
    else if (variants.length > 1) return { kind: 'choose', product };
  }
  const line = lineFor(product, variant, 1);
  const price = fmtMoney(line.price);
  return {
    kind: 'add',
    line,
    title: line.title,
    subtitle: variant?.name ? `${variant.name}  ${price}` : price,
  };
}

/** The one product whose title, SKU or barcode is exactly the search text, if there is exactly one. */
export function exactSearchMatch(products: readonly Product[], search: string): Product | null {
  const q = search.trim().toLowerCase();
  if (q === '') return null;
  const same = (v: unknown) => typeof v === 'string' && v.trim().toLowerCase() === q;
  const hits = products.filter((p) => same(p.title) || same(p.sku) || same(p.barcode));
  return hits.length === 1 ? (hits[0] ?? null) : null;
}
