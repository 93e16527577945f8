import { activeVariants, type ProductLike, type VariantLike } from '../money/pricing';

export interface CodedVariant extends VariantLike {
  sku?: string | null;
  barcode?: string | null;
}

export interface CodedProduct<V extends CodedVariant = CodedVariant> extends ProductLike<V> {
  sku?: string | null;
  barcode?: string | null;
}

/** The variant record type a product record carries. */
export type VariantOf<P extends CodedProduct> = NonNullable<P['variants']>[number];

export type CodeMatch<P extends CodedProduct> =
  { product: P; variant: VariantOf<P> } | { product: P; variant?: undefined };

function norm(value: unknown): string {
  return value == null ? '' : String(value).trim().toLowerCase();
}

/**
 * The product or variant a scanned or typed code names. Variant codes are tried first, product by
 * product (barcodes before SKUs), so a variant of an earlier product beats any product-level code;
 * then product barcodes, then product SKUs.
 */
export function findByCode<P extends CodedProduct>(
  products: readonly P[],
  code: string | null | undefined,
): CodeMatch<P> | null {
  const wanted = norm(code);
  if (wanted === '') return null;
  for (const product of products) {
    const variants: VariantOf<P>[] = activeVariants(product);
    const variant =
      variants.find((v) => norm(v.barcode) === wanted) ?? variants.find((v) => norm(v.sku) === wanted);
    if (variant) return { product, variant };
  }
  const byBarcode = products.find((p) => norm(p.barcode) === wanted);
  if (byBarcode) return { product: byBarcode };
  const bySku = products.find((p) => norm(p.sku) === wanted);
  return bySku ? { product: bySku } : null;
}
