// The product fields a CSV column can fill. Their order decides automatic mapping: earlier fields win.
export type FieldType = 'string' | 'number' | 'boolean' | 'enum';

export type FieldGroup =
  | 'Basic'
  | 'Identifiers'
  | 'Variants'
  | 'Pricing'
  | 'Inventory'
  | 'Shipping'
  | 'Order'
  | 'Policy'
  | 'Media'
  | 'SEO';

export interface ImportField {
  key: string;
  label: string;
  group: FieldGroup;
  type: FieldType;
  values?: readonly string[];
  aliases: readonly string[];
  required?: boolean;
}

function optionFields(): ImportField[] {
  const fields: ImportField[] = [];
  for (const n of [1, 2, 3]) {
    for (const part of ['name', 'value'] as const) {
      const word = part === 'name' ? 'Name' : 'Value';
      fields.push({
        key: `option${n}_${part}`,
        label: `Option ${n} ${word}`,
        group: 'Variants',
        type: 'string',
        aliases: [`option${n} ${part}`, `option ${n} ${part}`, `variant option ${part} ${n}`],
      });
    }
  }
  return fields;
}

function dimensionField(key: 'length' | 'width' | 'height'): ImportField {
  const word = key.charAt(0).toUpperCase() + key.slice(1);
  return {
    key,
    label: `${word} (cm)`,
    group: 'Shipping',
    type: 'number',
    aliases: [key, `package ${key}`, `${key} (cm)`],
  };
}

export const PRODUCT_FIELDS: readonly ImportField[] = [
  {
    key: 'title',
    label: 'Title',
    group: 'Basic',
    type: 'string',
    required: true,
    aliases: ['product title', 'name', 'product name', 'item name'],
  },
  {
    key: 'handle',
    label: 'Handle / Slug',
    group: 'Basic',
    type: 'string',
    aliases: ['handle', 'slug', 'url handle', 'url slug', 'permalink'],
  },
  {
    key: 'description',
    label: 'Description',
    group: 'Basic',
    type: 'string',
    aliases: ['product description', 'body', 'body html', 'body (html)', 'long description', 'content'],
  },
  {
    key: 'short_desc',
    label: 'Short Description',
    group: 'Basic',
    type: 'string',
    aliases: ['short description', 'summary', 'excerpt', 'brief'],
  },
  {
    key: 'brand_name',
    label: 'Brand Name',
    group: 'Basic',
    type: 'string',
    aliases: ['brand', 'vendor', 'manufacturer', 'maker'],
  },
  {
    key: 'tags',
    label: 'Tags',
    group: 'Basic',
    type: 'string',
    aliases: ['product tags', 'keywords', 'labels'],
  },
  {
    key: 'condition',
    label: 'Condition',
    group: 'Basic',
    type: 'enum',
    values: ['new', 'used', 'refurbished', 'open_box'],
    aliases: ['product condition', 'item condition'],
  },
  {
    key: 'status',
    label: 'Status',
    group: 'Basic',
    type: 'enum',
    values: ['draft', 'active', 'archived'],
    aliases: ['product status', 'published', 'visibility'],
  },
  {
    key: 'sku',
    label: 'SKU',
    group: 'Identifiers',
    type: 'string',
    aliases: ['variant sku', 'item sku', 'product sku', 'sku/upc'],
  },
  {
    key: 'barcode',
    label: 'Barcode',
    group: 'Identifiers',
    type: 'string',
    aliases: ['upc', 'ean', 'isbn', 'gtin', 'variant barcode'],
  },
  {
    key: 'barcode_type',
    label: 'Barcode Type',
    group: 'Identifiers',
    type: 'enum',
    values: ['UPC', 'EAN', 'ISBN', 'GTIN'],
    aliases: ['barcode type', 'code type'],
  },
  ...optionFields(),
  {
    key: 'price',
    label: 'Price',
    group: 'Pricing',
    type: 'number',
    required: true,
    aliases: ['variant price', 'sale price', 'selling price', 'amount', 'cost'],
  },
  {
    key: 'compare_at',
    label: 'Compare-at Price',
    group: 'Pricing',
    type: 'number',
    aliases: [
      'compare at price',
      'compare-at price',
      'original price',
      'regular price',
      'was price',
      'msrp',
      'variant compare at price',
    ],
  },
  {
    key: 'cost_price',
    label: 'Cost Price',
    group: 'Pricing',
    type: 'number',
    aliases: ['cost per item', 'cost price', 'cogs', 'cost of goods'],
  },
  {
    key: 'currency',
    label: 'Currency',
    group: 'Pricing',
    type: 'string',
    aliases: ['currency code', 'price currency'],
  },
  {
    key: 'tax_class',
    label: 'Tax Class',
    group: 'Pricing',
    type: 'string',
    aliases: ['tax class', 'tax category', 'tax type'],
  },
  {
    key: 'tax_inclusive',
    label: 'Tax Inclusive',
    group: 'Pricing',
    type: 'boolean',
    aliases: ['tax included', 'includes tax', 'price includes tax'],
  },
  {
    key: 'stock',
    label: 'Stock',
    group: 'Inventory',
    type: 'number',
    aliases: [
      'quantity',
      'inventory',
      'qty',
      'stock quantity',
      'inventory qty',
      'variant inventory qty',
      'available',
    ],
  },
  {
    key: 'low_stock_alert',
    label: 'Low Stock Alert',
    group: 'Inventory',
    type: 'number',
    aliases: ['low stock threshold', 'reorder point', 'low stock'],
  },
  {
    key: 'weight',
    label: 'Weight (grams)',
    group: 'Shipping',
    type: 'number',
    aliases: ['weight', 'variant weight', 'weight (g)', 'weight (grams)', 'shipping weight', 'variant grams'],
  },
  dimensionField('length'),
  dimensionField('width'),
  dimensionField('height'),
  {
    key: 'shipping_class',
    label: 'Shipping Class',
    group: 'Shipping',
    type: 'string',
    aliases: ['shipping class', 'shipping category', 'delivery class'],
  },
  {
    key: 'free_shipping',
    label: 'Free Shipping',
    group: 'Shipping',
    type: 'boolean',
    aliases: ['free shipping', 'free delivery'],
  },
  {
    key: 'ships_from',
    label: 'Ships From',
    group: 'Shipping',
    type: 'string',
    aliases: ['ships from', 'origin', 'warehouse', 'ship from location'],
  },
  {
    key: 'min_order_qty',
    label: 'Min Order Qty',
    group: 'Order',
    type: 'number',
    aliases: ['minimum order', 'min qty', 'minimum quantity'],
  },
  {
    key: 'max_order_qty',
    label: 'Max Order Qty',
    group: 'Order',
    type: 'number',
    aliases: ['maximum order', 'max qty', 'maximum quantity'],
  },
  {
    key: 'allow_backorder',
    label: 'Allow Backorder',
    group: 'Order',
    type: 'boolean',
    aliases: ['backorder', 'allow backorders', 'backorder allowed'],
  },
  {
    key: 'return_policy',
    label: 'Return Policy',
    group: 'Policy',
    type: 'string',
    aliases: ['return policy', 'returns', 'return window'],
  },
  {
    key: 'image_url',
    label: 'Product Image URL',
    group: 'Media',
    type: 'string',
    aliases: ['image src', 'image url', 'product image', 'main image', 'featured image', 'image 1'],
  },
  {
    key: 'image_position',
    label: 'Image Position',
    group: 'Media',
    type: 'number',
    aliases: ['image position', 'image order', 'image sort'],
  },
  {
    key: 'image_alt',
    label: 'Image Alt Text',
    group: 'Media',
    type: 'string',
    aliases: ['image alt text', 'image alt', 'alt text'],
  },
  {
    key: 'variant_image',
    label: 'Variant Image URL',
    group: 'Media',
    type: 'string',
    aliases: ['variant image', 'variant image url', 'option image'],
  },
  {
    key: 'seo_title',
    label: 'SEO Title',
    group: 'SEO',
    type: 'string',
    aliases: ['meta title', 'seo title', 'page title', 'browser title'],
  },
  {
    key: 'seo_description',
    label: 'SEO Description',
    group: 'SEO',
    type: 'string',
    aliases: ['meta description', 'seo description', 'page description'],
  },
];

export const FIELD_GROUPS: readonly FieldGroup[] = [
  'Basic',
  'Identifiers',
  'Variants',
  'Pricing',
  'Inventory',
  'Shipping',
  'Order',
  'Policy',
  'Media',
  'SEO',
];

export const REQUIRED_FIELDS = PRODUCT_FIELDS.filter((f) => f.required).map((f) => f.key);

/** Products one file may hold; a larger catalogue goes in several files. */
export const MAX_IMPORT_PRODUCTS = 1000;

/** Field key to the header it reads from. */
export type ColumnMapping = Record<string, string>;
