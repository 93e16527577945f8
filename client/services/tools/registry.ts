// The tools a shop can open from the tools directory and pin into the navigation.

export type ToolCategory =
  | 'fulfillment'
  | 'marketing'
  | 'inventory'
  | 'analytics'
  | 'customers'
  | 'finance'
  | 'data'
  | 'developer'
  | 'utilities';

export type ToolStatus = 'live' | 'coming_soon';

export interface Tool {
  slug: string;
  name: string;
  description: string;
  /** A short glyph shown beside the name. */
  icon: string;
  category: ToolCategory;
  status: ToolStatus;
  href: string;
  keywords: readonly string[];
}

export const CATEGORY_LABELS: Record<ToolCategory, string> = {
  fulfillment: 'Fulfillment',
  marketing: 'Marketing',
  inventory: 'Inventory',
  analytics: 'Analytics',
  customers: 'Customers',
  finance: 'Finances',
  data: 'Data',
  developer: 'Developer',
  utilities: 'Utilities',
};

type ToolSpec = Omit<Tool, 'href'>;

const tool = (spec: ToolSpec): Tool => ({ ...spec, href: `/tools/${spec.slug}` });

export const TOOLS: readonly Tool[] = [
  tool({
    slug: 'order-printer',
    name: 'Order printer',
    description: 'Print invoices, packing slips and receipts for your orders. Uses your own templates.',
    icon: '🖨',
    category: 'fulfillment',
    status: 'live',
    keywords: ['print', 'invoice', 'packing slip', 'receipt', 'templates'],
  }),
  tool({
    slug: 'label-printer',
    name: 'Shipping label printer',
    description: 'Print shipping labels for parcels.',
    icon: '🏷',
    category: 'fulfillment',
    status: 'coming_soon',
    keywords: ['shipping', 'label', 'parcel', 'courier'],
  }),
  tool({
    slug: 'return-labels',
    name: 'Return labels',
    description: 'Create labels for returned parcels.',
    icon: '↩',
    category: 'fulfillment',
    status: 'coming_soon',
    keywords: ['return', 'refund', 'label'],
  }),
  tool({
    slug: 'barcode-generator',
    name: 'Barcode generator',
    description: 'Make and print barcodes for your products.',
    icon: '▥',
    category: 'inventory',
    status: 'coming_soon',
    keywords: ['barcode', 'ean', 'sku', 'sticker'],
  }),
  tool({
    slug: 'bulk-editor',
    name: 'Bulk editor',
    description: 'Change prices and stock of many products at once.',
    icon: '▤',
    category: 'inventory',
    status: 'coming_soon',
    keywords: ['bulk', 'edit', 'price', 'stock'],
  }),
  tool({
    slug: 'stock-take',
    name: 'Stock take',
    description: 'Count your stock and correct the levels.',
    icon: '☑',
    category: 'inventory',
    status: 'coming_soon',
    keywords: ['stock', 'count', 'inventory', 'audit'],
  }),
  tool({
    slug: 'qr-generator',
    name: 'QR code generator',
    description: 'Make QR codes that open your store or a product.',
    icon: '▦',
    category: 'marketing',
    status: 'coming_soon',
    keywords: ['qr', 'code', 'poster', 'link'],
  }),
  tool({
    slug: 'campaign-composer',
    name: 'Campaign composer',
    description: 'Write and send campaigns to your customers.',
    icon: '✉',
    category: 'marketing',
    status: 'coming_soon',
    keywords: ['campaign', 'sms', 'email', 'whatsapp'],
  }),
  tool({
    slug: 'customer-import',
    name: 'Customer import',
    description: 'Bring your customer list in from a spreadsheet.',
    icon: '👥',
    category: 'customers',
    status: 'coming_soon',
    keywords: ['import', 'csv', 'customers', 'buyers'],
  }),
  tool({
    slug: 'export-centre',
    name: 'Export centre',
    description: 'Download your orders, products and customers.',
    icon: '⇩',
    category: 'data',
    status: 'coming_soon',
    keywords: ['export', 'csv', 'download', 'backup'],
  }),
  tool({
    slug: 'product-import',
    name: 'Product import',
    description: 'Bring your catalogue in from a spreadsheet.',
    icon: '⇧',
    category: 'data',
    status: 'coming_soon',
    keywords: ['import', 'csv', 'products', 'catalogue'],
  }),
  tool({
    slug: 'invoices',
    name: 'Invoices',
    description: 'Bill your customers and follow up on payment. Sends reminders too.',
    icon: '🧾',
    category: 'finance',
    status: 'live',
    keywords: ['invoice', 'bill', 'payment', 'customer'],
  }),
  tool({
    slug: 'vat-calculator',
    name: 'VAT / tax calculator',
    description: 'Work out VAT on a price, inclusive or exclusive.',
    icon: '%',
    category: 'finance',
    status: 'coming_soon',
    keywords: ['vat', 'tax', 'kra', 'calculator'],
  }),
  tool({
    slug: 'webhook-tester',
    name: 'Webhook tester',
    description: 'Send test events to your own endpoints.',
    icon: '⚡',
    category: 'developer',
    status: 'coming_soon',
    keywords: ['webhook', 'developer', 'api', 'events'],
  }),
];

export function findTool(slug: string): Tool | undefined {
  return TOOLS.find((t) => t.slug === slug);
}

export function liveTools(): Tool[] {
  return TOOLS.filter((t) => t.status !== 'coming_soon');
}
