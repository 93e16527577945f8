// The sample file offered beside the upload: one shirt in three sizes and colours, as a Nairobi shop
// would list it.
import { PRODUCT_FIELDS } from './fields';

export const SAMPLE_FILE_NAME = 'tendora-products-sample.csv';

const PRODUCT = 'example-kikoi-cotton-shirt';

const SAMPLE_ROWS: readonly Record<string, string>[] = [
  {
    title: 'Example Kikoi Cotton Shirt',
    handle: PRODUCT,
    description: 'A light kikoi cotton shirt, cool enough for the coast and smart enough for town.',
    short_desc: 'Light kikoi cotton shirt',
    brand_name: 'Pwani Threads',
    tags: 'clothing, unisex, casual, cotton',
    condition: 'new',
    status: 'active',
    sku: 'KKS-001-SG',
    barcode: '6161100400016',
    barcode_type: 'EAN',
    option1_name: 'Size',
    option1_value: 'Small',
    option2_name: 'Color',
    option2_value: 'Green',
    price: '1499',
    compare_at: '1999',
    cost_price: '800',
    currency: 'KES',
    tax_class: 'standard',
    tax_inclusive: 'TRUE',
    stock: '50',
    low_stock_alert: '5',
    weight: '150',
    length: '30',
    width: '25',
    height: '2',
    shipping_class: 'standard',
    free_shipping: 'FALSE',
    ships_from: 'Nairobi',
    min_order_qty: '1',
    max_order_qty: '10',
    allow_backorder: 'FALSE',
    return_policy: '14_days',
    image_url: 'https://example.com/images/kikoi-shirt-green.jpg',
    image_position: '1',
    image_alt: 'Green kikoi cotton shirt',
    seo_title: 'Kikoi Cotton Shirt | Pwani Threads',
    seo_description: 'Shop light kikoi cotton shirts made in Kenya. Available in several sizes and colours.',
  },
  {
    handle: PRODUCT,
    sku: 'KKS-001-SM',
    barcode: '6161100400023',
    option1_name: 'Size',
    option1_value: 'Small',
    option2_name: 'Color',
    option2_value: 'Maroon',
    price: '1499',
    compare_at: '1999',
    cost_price: '800',
    currency: 'KES',
    stock: '42',
    weight: '150',
  },
  {
    handle: PRODUCT,
    sku: 'KKS-001-MG',
    barcode: '6161100400030',
    option1_name: 'Size',
    option1_value: 'Medium',
    option2_name: 'Color',
    option2_value: 'Green',
    price: '1599',
    compare_at: '1999',
    cost_price: '850',
    currency: 'KES',
    stock: '40',
    weight: '177',
  },
];

const quote = (text: string) => `"${text.replace(/"/g, '""')}"`;

/** Header labels in catalogue order (options written "Option1 Name"), every cell quoted. */
export function sampleCsv(): string {
  const header = PRODUCT_FIELDS.map((f) => f.label.replace(/^Option (\d)/, 'Option$1'));
  const lines = [header, ...SAMPLE_ROWS.map((row) => PRODUCT_FIELDS.map((f) => row[f.key] ?? ''))];
  return lines.map((cells) => cells.map(quote).join(',')).join('\n');
}
