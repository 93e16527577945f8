// The product a previous/next chevron fetched, handed to the editor it opens. Holds at most one and
// is consumed by the next editor that opens that product.
import type { Product } from '../../../../services/records';

let handed: Product | null = null;

export function handOver(product: Product): void {
  handed = product;
}

export function takeHandedOver(id: string): Product | null {
  const product = handed;
  handed = null;
  return product && product._id === id ? product : null;
}
