// Turns an order draft into lines for the order form from the shop's own records: current prices,
// never the draft's, and a plain note for everything the form must still decide.
import type { Customer, Product, ProductVariant } from '../records';
import type { DraftResolution } from '../orderForm/handoff';
import type { ResolvedOrderDraft } from '../orderForm/prefill';
import type { IvraOrderAction } from './contract';

export type IvraResolvedLine = ResolvedOrderDraft['lines'][number];
export type IvraResolvedCustomer = NonNullable<ResolvedOrderDraft['customer']>;

export interface IvraOrderLookups {
  customer(id: string): Promise<unknown>;
  product(id: string): Promise<unknown>;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

function member<T>(body: unknown, keys: string[]): T | null {
  if (typeof body !== 'object' || body === null) return null;
  const obj = body as Record<string, unknown>;
  for (const key of keys) {
    const inner = obj[key];
    if (typeof inner === 'object' && inner !== null) return inner as T;
  }
  return obj as T;
}

async function read<T>(fn: () => Promise<unknown>, keys: string[]): Promise<T | null> {
  try {
    return member<T>(await fn(), keys);
  } catch {
    return null;
  }
}

function customerOf(c: Customer): IvraResolvedCustomer {
  const name = [c.first_name, c.last_name].filter(Boolean).join(' ').trim() || c.email || '';
  const first = c.addresses?.[0];
  return {
    name,
    email: c.email ?? '',
    phone: (c.phone ?? '').slice(0, 40),
    kraPin: (c.kra_pin ?? '').toUpperCase().slice(0, 20),
    line1: first?.address_line_1 ?? '',
    city: first?.city ?? '',
    country: first?.country ?? '',
  };
}

const active = (p: Product): ProductVariant[] => (p.variants ?? []).filter((v) => v.is_active !== false);

export async function resolveIvraOrderDraft(
  draft: IvraOrderAction,
  lookups: IvraOrderLookups,
): Promise<DraftResolution> {
  const [customer, ...products] = await Promise.all([
    read<Customer>(() => lookups.customer(draft.customer_id), ['buyer', 'customer']),
    ...draft.items.map((item) => read<Product>(() => lookups.product(item.product_id), ['product'])),
  ]);
  const issues: string[] = [];
  const resolvedCustomer =
    customer && typeof customer === 'object' && customer._id ? customerOf(customer) : null;
  if (!resolvedCustomer)
    issues.push("Ivra's customer couldn't be loaded. Choose the customer before creating the order.");
  const lines: IvraResolvedLine[] = [];
  draft.items.forEach((item, i) => {
    const product = products[i];
    const q = item.quantity;
    if (!product || !product._id) {
      issues.push(
        `A product Ivra chose (${plural(q, 'unit')}) is no longer available. Add it manually if needed.`,
      );
      return;
    }
    const title = product.title?.trim() || 'Untitled product';
    const variants = active(product);
    let variant: ProductVariant | undefined;
    if (item.variant_id) {
      variant = variants.find((v) => v._id?.toLowerCase() === item.variant_id?.toLowerCase());
      if (!variant) {
        issues.push(
          `The option Ivra chose for ${title} isn't available. Add ${title} with the right option.`,
        );
        return;
      }
    } else if (variants.length === 1) {
      variant = variants[0];
    } else if (variants.length > 1) {
      issues.push(`Choose which option of ${title} to add (${q} requested).`);
      return;
    }
    const price = variant?.price ?? product.price;
    if (typeof price !== 'number' || !Number.isFinite(price) || price < 0) {
      issues.push(`${title} has no valid price. Add it manually.`);
      return;
    }
    const stock = variant ? variant.stock : product.stock;
    if (typeof stock === 'number' && stock < q)
      issues.push(
        `Only ${stock} of ${title}${variant?.name ? ` (${variant.name})` : ''} in stock; ${q} requested.`,
      );
    const image = (variant?.image?.url || product.images?.[0]?.url || '').slice(0, 1000);
    lines.push({
      product_id: product._id,
      ...(variant?._id ? { variant_id: variant._id } : {}),
      ...(variant?.name ? { variant: variant.name } : {}),
      title,
      ...(image ? { image } : {}),
      price,
      quantity: q,
    });
  });
  return { draft: { customer: resolvedCustomer, lines, note: draft.note ?? '' }, issues };
}
