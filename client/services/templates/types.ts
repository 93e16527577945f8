// Print document types, their settings and the custom blocks a shop adds to them.

export type DocumentKey =
  'invoice' | 'quotation' | 'packingSlip' | 'pickList' | 'receipt' | 'deliveryNote' | 'deliveryManifest';

export type ServerTemplateType =
  'invoice' | 'quotation' | 'packing_slip' | 'pick_list' | 'receipt' | 'delivery_note' | 'delivery_manifest';

export interface TemplateType {
  key: DocumentKey;
  type: ServerTemplateType;
  name: string;
  description: string;
}

export const TEMPLATES: readonly TemplateType[] = [
  {
    key: 'invoice',
    type: 'invoice',
    name: 'Invoice',
    description: 'Customer-facing invoice with line items, taxes and totals.',
  },
  {
    key: 'quotation',
    type: 'quotation',
    name: 'Quotation',
    description: 'Priced quote you can send before the order is confirmed. Includes a validity window.',
  },
  {
    key: 'packingSlip',
    type: 'packing_slip',
    name: 'Packing slip',
    description: 'Pick + pack sheet with items and quantities, no pricing.',
  },
  {
    key: 'pickList',
    type: 'pick_list',
    name: 'Pick list',
    description: 'Consolidated SKU list for pulling stock across orders.',
  },
  {
    key: 'receipt',
    type: 'receipt',
    name: 'Receipt',
    description: 'Narrow thermal-style receipt for handovers.',
  },
  {
    key: 'deliveryNote',
    type: 'delivery_note',
    name: 'Delivery note',
    description: 'Proof-of-delivery handover doc with a customer signature line. No prices.',
  },
  {
    key: 'deliveryManifest',
    type: 'delivery_manifest',
    name: 'Delivery manifest',
    description: 'Rider run sheet - one row per stop with phone, address and COD cash to collect.',
  },
];

export const BACKEND_TYPE: Readonly<Record<DocumentKey, ServerTemplateType>> = Object.fromEntries(
  TEMPLATES.map((t) => [t.key, t.type]),
) as Record<DocumentKey, ServerTemplateType>;

export const FROM_BACKEND_TYPE: Readonly<Record<ServerTemplateType, DocumentKey>> = Object.fromEntries(
  TEMPLATES.map((t) => [t.type, t.key]),
) as Record<ServerTemplateType, DocumentKey>;

export type Language = 'en' | 'sw';
export type PaperSize = 'a4' | 'letter' | 'receipt';

export interface BrandingSettings {
  accent_color: string;
  text_color: string;
  muted_color: string;
  border_color: string;
  table_header_bg: string;
  section_bg: string;
  show_logo: boolean;
  logo_style: 'square' | 'horizontal';
  logo_align: 'left' | 'center';
  logo_max_width_px: number;
  logo_max_height_px: number;
  font_family: string;
  body_size_px: number;
  heading_size_px: number;
  totals_size_px: number;
  heading_weight: 'regular' | 'semibold' | 'bold';
  label_letter_spacing_px: number;
  paper_size: PaperSize;
  page_margin_mm: number;
  language: Language;
}

export interface HeaderSettings {
  tagline: string;
  title_size_px: number;
  layout: 'split' | 'stacked' | 'centered';
  logo_position: 'left' | 'center' | 'right';
  document_title: string;
  show_store_name: boolean;
  show_store_address: boolean;
  show_store_contact: boolean;
  show_document_number: boolean;
  show_document_date: boolean;
  show_status_badge: boolean;
}

export interface CustomerSettings {
  show_billing_address: boolean;
  show_shipping_address: boolean;
  show_email: boolean;
  show_phone: boolean;
}

export interface LineItemSettings {
  show_sku: boolean;
  show_variant: boolean;
  show_line_number: boolean;
  show_unit_price: boolean;
  show_amount: boolean;
  show_product_image: boolean;
}

export interface TotalsSettings {
  show_subtotal: boolean;
  show_shipping: boolean;
  show_tax: boolean;
  show_discount: boolean;
  show_service_fee: boolean;
  show_payment_method: boolean;
}

export interface FooterSettings {
  show_thank_you: boolean;
  thank_you_message: string;
  show_help_line: boolean;
}

export interface ManifestSettings {
  rider_name: string;
  rider_phone: string;
  show_phone_column: boolean;
  show_address_column: boolean;
  show_cod_column: boolean;
  show_delivery_fee_column: boolean;
  show_items_column: boolean;
  show_signature_column: boolean;
}

export interface NoteBlock {
  id: string;
  kind: 'note' | 'terms';
  title: string;
  body: string;
}
export interface BankDetailsBlock {
  id: string;
  kind: 'bank_details';
  title: string;
  bank_name: string;
  account_name: string;
  account_number: string;
  branch: string;
  swift: string;
}
export interface KeyValueBlock {
  id: string;
  kind: 'key_value';
  title: string;
  rows: { key: string; value: string }[];
}
export interface SignatureBlock {
  id: string;
  kind: 'signature';
  label: string;
  show_line: boolean;
}
export interface ImageBlock {
  id: string;
  kind: 'image';
  url: string;
  alt: string;
  width: 'small' | 'medium' | 'full';
  align: 'left' | 'center' | 'right';
}
export interface QrBlock {
  id: string;
  kind: 'qr';
  content: string;
  caption: string;
  size: 'small' | 'medium' | 'large';
  align: 'left' | 'center' | 'right';
}
export interface SpacerBlock {
  id: string;
  kind: 'spacer';
  height_px: number;
}
export interface EtimsBlock {
  id: string;
  kind: 'etims';
  title: string;
  show_qr: boolean;
  show_cu_number: boolean;
  show_invoice_number: boolean;
  show_verify_link: boolean;
}
export interface TwoColumnBlock {
  id: string;
  kind: 'two_column';
  left_title: string;
  left_body: string;
  right_title: string;
  right_body: string;
}

export type TemplateBlock =
  | NoteBlock
  | BankDetailsBlock
  | KeyValueBlock
  | SignatureBlock
  | ImageBlock
  | QrBlock
  | SpacerBlock
  | EtimsBlock
  | TwoColumnBlock;

export type BlockKind = TemplateBlock['kind'];

export interface TemplateSettings {
  branding: BrandingSettings;
  header: HeaderSettings;
  customer: CustomerSettings;
  line_items: LineItemSettings;
  totals: TotalsSettings;
  footer: FooterSettings;
  invoice?: { payment_terms: string };
  quotation?: { validity_days: number };
  manifest?: ManifestSettings;
  blocks: TemplateBlock[];
}

/** Stored settings: any section may be missing or partial. */
export type StoredSettings = {
  [S in keyof TemplateSettings]?: S extends 'blocks' ? unknown : Partial<NonNullable<TemplateSettings[S]>>;
};

/** A shop template as the service stores it. */
export interface PrintTemplate {
  _id: string;
  type: ServerTemplateType;
  name: string;
  settings: StoredSettings;
  is_default?: boolean;
  updated_at?: string;
}
