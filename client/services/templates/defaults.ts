// Built-in layout settings of every document type, the block library, and the merge of a shop's
// stored (possibly partial) settings over the built-ins.
import type {
  BlockKind,
  BrandingSettings,
  DocumentKey,
  HeaderSettings,
  StoredSettings,
  TemplateBlock,
  TemplateSettings,
} from './types';

const BRANDING: BrandingSettings = {
  accent_color: '#1a1c1d',
  text_color: '#1a1c1d',
  muted_color: '#8c9196',
  border_color: '#e4e5e7',
  table_header_bg: '#ffffff',
  section_bg: '#fafbfb',
  show_logo: true,
  logo_style: 'square',
  logo_align: 'left',
  logo_max_width_px: 120,
  logo_max_height_px: 42,
  font_family: 'Plus Jakarta Sans',
  body_size_px: 12,
  heading_size_px: 22,
  totals_size_px: 14,
  heading_weight: 'bold',
  label_letter_spacing_px: 0.6,
  paper_size: 'a4',
  page_margin_mm: 16,
  language: 'en',
};

type Flags = [boolean, boolean, boolean, boolean, boolean, boolean];
type Flags4 = [boolean, boolean, boolean, boolean];
const T = true;
const F = false;

function settingsFor(
  title: string,
  header: Flags,
  customer: Flags4,
  items: Flags,
  totals: Flags,
  footer: [boolean, string, boolean],
  branding: Partial<BrandingSettings> = {},
  headerExtra: Partial<HeaderSettings> = {},
): TemplateSettings {
  return {
    branding: { ...BRANDING, ...branding },
    header: {
      tagline: '',
      title_size_px: 10,
      layout: 'split',
      logo_position: 'left',
      document_title: title,
      show_store_name: header[0],
      show_store_address: header[1],
      show_store_contact: header[2],
      show_document_number: header[3],
      show_document_date: header[4],
      show_status_badge: header[5],
      ...headerExtra,
    },
    customer: {
      show_billing_address: customer[0],
      show_shipping_address: customer[1],
      show_email: customer[2],
      show_phone: customer[3],
    },
    line_items: {
      show_sku: items[0],
      show_variant: items[1],
      show_line_number: items[2],
      show_unit_price: items[3],
      show_amount: items[4],
      show_product_image: items[5],
    },
    totals: {
      show_subtotal: totals[0],
      show_shipping: totals[1],
      show_tax: totals[2],
      show_discount: totals[3],
      show_service_fee: totals[4],
      show_payment_method: totals[5],
    },
    footer: { show_thank_you: footer[0], thank_you_message: footer[1], show_help_line: footer[2] },
    blocks: [],
  };
}

const NONE: Flags = [F, F, F, F, F, F];
const NO_CUSTOMER: Flags4 = [F, F, F, F];

function buildDefaults(): Record<DocumentKey, TemplateSettings> {
  const invoice = settingsFor(
    'Invoice',
    [T, T, T, T, T, T],
    [T, T, T, F],
    [T, T, F, T, T, F],
    [T, T, T, T, T, F],
    [T, 'Thank you for your business.', T],
  );
  invoice.invoice = { payment_terms: 'Due on receipt' };
  invoice.blocks = [
    {
      id: 'blk_etims_default',
      kind: 'etims',
      title: 'KRA eTIMS Fiscal Data',
      show_qr: T,
      show_cu_number: T,
      show_invoice_number: T,
      show_verify_link: T,
    },
  ];

  const quotation = settingsFor(
    'Quotation',
    [T, T, T, T, T, F],
    [T, T, T, F],
    [T, T, F, T, T, F],
    [T, T, T, T, T, F],
    [F, '', T],
  );
  quotation.quotation = { validity_days: 14 };
  quotation.blocks = [
    {
      id: 'blk_terms_default',
      kind: 'terms',
      title: 'Terms',
      body: 'This is a quotation, not a demand for payment. Prices are subject to stock availability at time of order.',
    },
  ];

  const packingSlip = settingsFor(
    'Packing slip',
    [T, T, T, T, T, F],
    [F, T, F, T],
    [T, T, F, F, F, T],
    NONE,
    [F, '', F],
    { show_logo: F },
  );

  const pickList = settingsFor(
    'Pick list',
    [T, F, F, T, T, F],
    NO_CUSTOMER,
    [T, T, F, F, F, T],
    NONE,
    [F, '', F],
    { show_logo: F },
  );
  pickList.blocks = [{ id: 'blk_signature_default', kind: 'signature', label: 'Picked by', show_line: T }];

  const receipt = settingsFor(
    'Receipt',
    [T, F, T, T, T, F],
    NO_CUSTOMER,
    [F, T, F, F, T, F],
    [T, T, T, T, F, T],
    [T, 'Thank you!', F],
    {
      paper_size: 'receipt',
      show_logo: F,
      body_size_px: 11,
      heading_size_px: 14,
      totals_size_px: 12,
      page_margin_mm: 6,
    },
    { layout: 'centered' },
  );
  receipt.blocks = [
    {
      id: 'blk_etims_default',
      kind: 'etims',
      title: 'KRA eTIMS',
      show_qr: T,
      show_cu_number: T,
      show_invoice_number: F,
      show_verify_link: F,
    },
  ];

  const deliveryNote = settingsFor(
    'Delivery note',
    [T, T, T, T, T, F],
    [F, T, F, T],
    [T, T, T, F, F, F],
    [F, F, F, F, F, T],
    [F, '', T],
  );
  deliveryNote.blocks = [
    {
      id: 'blk_dn_terms_default',
      kind: 'terms',
      title: 'Condition of goods',
      body: 'Received the above goods in good order and condition. Any damage or shortage must be noted at the time of delivery.',
    },
    {
      id: 'blk_dn_sig_customer',
      kind: 'signature',
      label: 'Received by (name, signature & date)',
      show_line: T,
    },
    {
      id: 'blk_dn_sig_rider',
      kind: 'signature',
      label: 'Delivered by (rider name & signature)',
      show_line: T,
    },
  ];

  const deliveryManifest = settingsFor(
    'Delivery manifest',
    [T, F, T, F, T, F],
    NO_CUSTOMER,
    NONE,
    NONE,
    [F, '', F],
    { show_logo: F },
  );
  deliveryManifest.manifest = {
    rider_name: '',
    rider_phone: '',
    show_phone_column: T,
    show_address_column: T,
    show_cod_column: T,
    show_delivery_fee_column: T,
    show_items_column: F,
    show_signature_column: T,
  };

  return { invoice, quotation, packingSlip, pickList, receipt, deliveryNote, deliveryManifest };
}

export const DEFAULT_SETTINGS: Readonly<Record<DocumentKey, TemplateSettings>> = buildDefaults();

function copySettings(s: TemplateSettings): TemplateSettings {
  return structuredClone(s);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function overlay<T extends object>(base: T, stored: unknown): T {
  return isObject(stored) ? { ...base, ...stored } : { ...base };
}

/** Complete settings for a document: the built-ins with the shop's stored sections laid over them. */
export function hydrateSettings(key: DocumentKey, stored?: StoredSettings | null): TemplateSettings {
  const base = copySettings(DEFAULT_SETTINGS[key] ?? DEFAULT_SETTINGS.invoice);
  if (!isObject(stored)) return base;
  const result: TemplateSettings = {
    branding: overlay(base.branding, stored.branding),
    header: overlay(base.header, stored.header),
    customer: overlay(base.customer, stored.customer),
    line_items: overlay(base.line_items, stored.line_items),
    totals: overlay(base.totals, stored.totals),
    footer: overlay(base.footer, stored.footer),
    blocks: Array.isArray(stored.blocks) ? (structuredClone(stored.blocks) as TemplateBlock[]) : base.blocks,
  };
  for (const extra of ['invoice', 'quotation', 'manifest'] as const) {
    const merged = isObject(stored[extra]) ? { ...(base[extra] ?? {}), ...stored[extra] } : base[extra];
    if (merged !== undefined) Object.assign(result, { [extra]: merged });
  }
  return result;
}

export interface BlockLibraryEntry {
  kind: BlockKind;
  label: string;
  hint: string;
}

export const BLOCK_LIBRARY: readonly BlockLibraryEntry[] = [
  { kind: 'note', label: 'Note', hint: 'A free-form heading + paragraph you can append anywhere.' },
  {
    kind: 'bank_details',
    label: 'Bank details',
    hint: 'Payment instructions with account number, bank, branch.',
  },
  {
    kind: 'key_value',
    label: 'Key / value list',
    hint: 'Flexible label + value pairs — VAT number, PO reference, etc.',
  },
  {
    kind: 'signature',
    label: 'Signature line',
    hint: 'Blank line for a physical signature, useful on delivery notes.',
  },
  {
    kind: 'terms',
    label: 'Terms and conditions',
    hint: 'Longer T&Cs paragraph at the foot of the document.',
  },
  { kind: 'image', label: 'Image', hint: 'Logo, stamp, promo banner — anything you can upload.' },
  { kind: 'qr', label: 'QR code', hint: 'Link to your storefront, an order-tracking URL, or M-PESA till.' },
  { kind: 'spacer', label: 'Spacer', hint: 'Vertical breathing room between other blocks.' },
  {
    kind: 'etims',
    label: 'KRA eTIMS',
    hint: 'KRA fiscal receipt data — CU serial number, QR code, and verification link.',
  },
  {
    kind: 'two_column',
    label: 'Two-column',
    hint: 'Side-by-side text blocks — good for delivery + payment info.',
  },
];

function blockId(): string {
  const digits = '0123456789abcdefghijklmnopqrstuvwxyz';
  const random = crypto.getRandomValues(new Uint8Array(8));
  return 'blk_' + Array.from(random, (b) => digits[b % 36]).join('');
}

export function makeBlock(kind: BlockKind | (string & {})): TemplateBlock {
  const id = blockId();
  const k = kind as BlockKind;
  switch (k) {
    case 'note':
      return { id, kind: k, title: 'Note', body: '' };
    case 'terms':
      return { id, kind: k, title: 'Terms and conditions', body: '' };
    case 'bank_details':
      return {
        id,
        kind: k,
        title: 'Bank transfer details',
        bank_name: '',
        account_name: '',
        account_number: '',
        branch: '',
        swift: '',
      };
    case 'key_value':
      return { id, kind: k, title: 'Details', rows: [{ key: '', value: '' }] };
    case 'signature':
      return { id, kind: k, label: 'Received by', show_line: true };
    case 'image':
      return { id, kind: k, url: '', alt: '', width: 'medium', align: 'center' };
    case 'qr':
      return { id, kind: k, content: '', caption: '', size: 'medium', align: 'center' };
    case 'spacer':
      return { id, kind: k, height_px: 24 };
    case 'etims':
      return {
        id,
        kind: k,
        title: 'KRA eTIMS Fiscal Data',
        show_qr: true,
        show_cu_number: true,
        show_invoice_number: true,
        show_verify_link: true,
      };
    case 'two_column':
      return { id, kind: k, left_title: '', left_body: '', right_title: '', right_body: '' };
    default:
      throw new Error(`Unknown block kind: ${kind}`);
  }
}
