import { api } from './client';
import { plainId, resource } from './resource';

const base = resource('/price-lists', { configOnGet: true });

interface PriceListRule {
  product_id?: unknown;
  adjustment_type?: unknown;
  adjustment_value?: unknown;
  min_quantity?: unknown;
}

/** The body that creates an inactive copy of a price list, with references reduced to plain ids. */
export function priceListCopy(list: Record<string, unknown>): Record<string, unknown> {
  const buyers = Array.isArray(list.specific_buyers) ? list.specific_buyers : [];
  const rules: PriceListRule[] = Array.isArray(list.rules) ? (list.rules as PriceListRule[]) : [];
  return {
    name: `${typeof list.name === 'string' ? list.name : ''} (Copy)`,
    is_active: false,
    valid_from: list.valid_from,
    valid_to: list.valid_to,
    customer_tags: Array.isArray(list.customer_tags) ? list.customer_tags : [],
    specific_buyers: buyers.map(plainId).filter((id): id is string => id !== undefined),
    rules: rules.map((rule) => ({
      product_id: plainId(rule.product_id),
      adjustment_type: rule.adjustment_type,
      adjustment_value: rule.adjustment_value,
      min_quantity: rule.min_quantity,
    })),
  };
}

export const priceListAPI = {
  ...base,
  duplicate: async (id: string) => {
    const original = await api.get<Record<string, unknown>>(`/price-lists/${id}`);
    const list = original.data;
    const source = typeof list === 'object' && list !== null ? list : {};
    return api.post('/price-lists', priceListCopy(source));
  },
};
