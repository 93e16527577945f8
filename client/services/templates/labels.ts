// Document labels in English and Kiswahili. Texts outside this table stay English in both.
import type { Language } from './types';

export const LABELS = {
  bill_to: { en: 'Bill to', sw: 'Ankara kwa' },
  ship_to: { en: 'Ship to', sw: 'Tuma kwa' },
  item: { en: 'Item', sw: 'Bidhaa' },
  sku: { en: 'SKU', sw: 'SKU' },
  qty: { en: 'Qty', sw: 'Idadi' },
  unit_price: { en: 'Unit price', sw: 'Bei ya kimoja' },
  amount: { en: 'Amount', sw: 'Jumla' },
  subtotal: { en: 'Subtotal', sw: 'Jumla ndogo' },
  discount: { en: 'Discount', sw: 'Punguzo' },
  shipping: { en: 'Shipping', sw: 'Usafirishaji' },
  transaction_fee: { en: 'Transaction fee', sw: 'Ada ya muamala' },
  tax: { en: 'Tax', sw: 'Kodi' },
  total: { en: 'Total', sw: 'Jumla kuu' },
  paid_via: { en: 'Paid via', sw: 'Malipo kupitia' },
  date: { en: 'Date', sw: 'Tarehe' },
  notes: { en: 'Notes', sw: 'Maelezo' },
  items_heading: { en: 'Items', sw: 'Bidhaa' },
  valid_until: { en: 'Valid until', sw: 'Halali hadi' },
  payment_terms: { en: 'Payment terms', sw: 'Masharti ya malipo' },
  no_items: { en: 'No items', sw: 'Hakuna bidhaa' },
  stop: { en: 'Stop', sw: 'Kituo' },
  order_no: { en: 'Order #', sw: 'Oda #' },
  customer: { en: 'Customer', sw: 'Mteja' },
  phone: { en: 'Phone', sw: 'Simu' },
  address: { en: 'Address', sw: 'Anwani' },
  cod_collect: { en: 'COD to collect', sw: 'Pesa ya kukusanya' },
  delivery_fee: { en: 'Delivery fee', sw: 'Ada ya usafirishaji' },
  prepaid: { en: 'Prepaid', sw: 'Imelipwa' },
  sign: { en: 'Sign', sw: 'Sahihi' },
  total_stops: { en: 'Total stops', sw: 'Jumla ya vituo' },
  total_cod: { en: 'Total cash to collect', sw: 'Jumla ya pesa taslimu' },
  total_delivery_fees: { en: 'Total delivery fees', sw: 'Jumla ya ada za usafirishaji' },
  rider: { en: 'Rider', sw: 'Dereva' },
  rider_phone: { en: 'Rider phone', sw: 'Simu ya dereva' },
  dispatch_date: { en: 'Dispatch date', sw: 'Tarehe ya kutuma' },
  rider_signature: { en: 'Rider signature', sw: 'Sahihi ya dereva' },
  manager_signature: { en: 'Dispatched by (signature)', sw: 'Imetumwa na (sahihi)' },
} as const satisfies Record<string, Record<Language, string>>;

export type LabelKey = keyof typeof LABELS;

/** The label in that language, else the English one, else the key itself. */
export function L(key: LabelKey | (string & {}), language: Language | (string & {}) = 'en'): string {
  const entry = (LABELS as Record<string, Partial<Record<string, string>>>)[key];
  if (!entry) return key;
  return entry[language] ?? entry.en ?? key;
}
