// The product editor's form: built from a record, compared with its snapshot, and turned into the
// payload of a save. Amounts and counts stay as the text in their boxes until a payload is built.
import type { InventoryLocationStock, MediaRef, Product } from '../records';
import { categoryPayload, type CategoryNode } from './categories';
import { NO_VARIANT_ID, optionsFromVariants, type ProductOption, type VariantRow } from './variants';

export const SALES_CHANNELS = [
  { key: 'online_store', label: 'Online Store' },
  { key: 'pos', label: 'Point of Sale' },
  { key: 'tendora_marketplace', label: 'Tendora Marketplace' },
  { key: 'wholesale', label: 'Wholesale' },
] as const;
export const ALL_CHANNELS: readonly string[] = SALES_CHANNELS.map((c) => c.key);

export const WEIGHT_UNITS = ['kg', 'g', 'lb', 'oz'] as const;
export type WeightUnit = (typeof WEIGHT_UNITS)[number];
const GRAMS_PER: Record<WeightUnit, number> = { kg: 1000, g: 1, lb: 453.592, oz: 28.3495 };

export const SAVED_CURRENCY = 'KES';
export const TITLE_REQUIRED = 'Title is required';

export interface ImageItem {
  key: string;
  /** Set once the image is stored on the service. */
  media?: MediaRef;
  /** A picked file still to be uploaded. */
  file?: File;
  previewUrl: string;
}

export interface LocationRow {
  location_id: string;
  name: string;
  unavailable: string;
  committed: string;
  available: string;
  /** The entry's other fields, sent back as they came. */
  rest: Record<string, unknown>;
}

export interface ProductForm {
  title: string;
  description: string;
  price: string;
  compareAt: string;
  costPrice: string;
  taxInclusive: boolean;
  trackInventory: boolean;
  stock: string;
  sku: string;
  barcode: string;
  kraHsCode: string;
  allowBackorder: boolean;
  physical: boolean;
  weight: string;
  weightUnit: WeightUnit;
  variantsOn: boolean;
  options: ProductOption[];
  variants: VariantRow[];
  images: ImageItem[];
  category: string;
  vendor: string;
  productType: string;
  collectionIds: string[];
  tags: string;
  channels: string[];
  status: 'active' | 'draft';
  condition: string;
  freeShipping: boolean;
  seoTitle: string;
  seoDescription: string;
  locations: LocationRow[];
}

export type FormField = keyof ProductForm;

/** Amount text without its thousands commas, as a number; 0 when it reads as none. */
export function parseAmount(text: string): number {
  const n = Number.parseFloat(text.replace(/,/g, ''));
  return Number.isFinite(n) ? n : 0;
}

export function parseCount(text: string): number {
  const n = Number.parseInt(text.replace(/,/g, ''), 10);
  return Number.isFinite(n) ? n : 0;
}

export function toGrams(text: string, unit: WeightUnit): number {
  return Math.round(parseAmount(text) * GRAMS_PER[unit] * 100) / 100;
}

/** The "% off" figure when the compare-at price is above the price. */
export function discountPercent(compareAt: string, price: string): number | null {
  const compare = parseAmount(compareAt);
  const selling = parseAmount(price);
  if (!(compare > selling) || compare <= 0) return null;
  return Math.round(((compare - selling) / compare) * 100);
}

export function channelSummary(on: number): string {
  if (on >= ALL_CHANNELS.length) return 'Available on all channels';
  if (on <= 0) return 'Not available on any channel';
  return `Available on ${on} of ${ALL_CHANNELS.length} channels`;
}

export function seoPreviewUrl(storefront: string, title: string): string {
  return `${storefront.replace(/\/+$/, '')}/products/${title.toLowerCase().replace(/\s+/g, '-')}`;
}

export function tagList(text: string): string[] {
  return text
    .split(',')
    .map((t) => t.trim())
    .filter((t) => t !== '');
}

/** The tags text with one more tag, unless it is empty or already there. */
export function addTag(text: string, tag: string): string {
  const trimmed = tag.trim();
  const tags = tagList(text);
  if (!trimmed || tags.includes(trimmed)) return text;
  return [...tags, trimmed].join(', ');
}

export function removeTag(text: string, tag: string): string {
  return tagList(text)
    .filter((t) => t !== tag)
    .join(', ');
}

function amountText(value: unknown): string {
  return typeof value === 'number' && Number.isFinite(value) && value !== 0 ? String(value) : '';
}

function countText(value: unknown): string {
  return typeof value === 'number' && Number.isFinite(value) ? String(Math.trunc(value)) : '0';
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function emptyForm(): ProductForm {
  return {
    title: '',
    description: '',
    price: '',
    compareAt: '',
    costPrice: '',
    taxInclusive: false,
    trackInventory: true,
    stock: '0',
    sku: '',
    barcode: '',
    kraHsCode: '',
    allowBackorder: false,
    physical: true,
    weight: '',
    weightUnit: 'g',
    variantsOn: false,
    options: [],
    variants: [],
    images: [],
    category: '',
    vendor: '',
    productType: '',
    collectionIds: [],
    tags: '',
    channels: [...ALL_CHANNELS],
    status: 'active',
    condition: 'new',
    freeShipping: false,
    seoTitle: '',
    seoDescription: '',
    locations: [],
  };
}

function locationRow(entry: InventoryLocationStock): LocationRow {
  const { location_id, name, location_name, unavailable, committed, available, ...rest } = entry;
  return {
    location_id: text(location_id),
    name: text(name) || text(location_name),
    unavailable: countText(unavailable),
    committed: countText(committed),
    available: countText(available),
    rest: location_name === undefined ? rest : { ...rest, location_name },
  };
}

/** Channels as stored; the add screen stores them as `publishing_channels`. Only a record with neither gets all four. */
function channelsOf(product: Product): string[] {
  const stored = Array.isArray(product.sales_channels) ? product.sales_channels : product.publishing_channels;
  return Array.isArray(stored) ? stored.filter((c): c is string => typeof c === 'string') : [...ALL_CHANNELS];
}

export function formFromProduct(product: Product, newKey: () => string): ProductForm {
  const variants = Array.isArray(product.variants) ? product.variants : [];
  return {
    ...emptyForm(),
    title: text(product.title),
    description: text(product.description),
    price: amountText(product.price),
    compareAt: amountText(product.compare_at),
    costPrice: amountText(product.cost_price),
    taxInclusive: product.tax_inclusive === true,
    stock: countText(product.stock),
    sku: text(product.sku),
    barcode: text(product.barcode),
    kraHsCode: text(product.kra_hs_code),
    allowBackorder: product.allow_backorder === true,
    weight: amountText(product.weight),
    variantsOn: variants.length > 0,
    options: optionsFromVariants(variants),
    variants: variants.map((v) => {
      const stored = typeof v._id === 'string' && v._id !== '' && v._id !== NO_VARIANT_ID;
      return {
        key: stored && v._id ? v._id : newKey(),
        stored,
        name: text(v.name),
        options: Object.fromEntries(Object.entries(v.options ?? {}).map(([k, val]) => [k, String(val)])),
        price: amountText(v.price),
        compareAt: amountText(v.compare_at),
        sku: text(v.sku),
        barcode: text(v.barcode),
        stock: countText(v.stock),
        weight: amountText(v.weight),
        ...(v.image ? { image: v.image } : {}),
      };
    }),
    images: (product.images ?? [])
      .filter((m): m is MediaRef => typeof m?.url === 'string' && m.url !== '')
      .map((media) => ({ key: newKey(), media, previewUrl: media.url })),
    category: text(product.sub_category_id) || text(product.category_id),
    vendor: text(product.brand_name),
    productType: text(product.product_type),
    collectionIds: (product.collection_ids ?? []).filter((c): c is string => typeof c === 'string'),
    tags: (product.tags ?? []).join(', '),
    channels: channelsOf(product),
    status: product.status === 'active' ? 'active' : 'draft',
    condition: text(product.condition) || 'new',
    freeShipping: product.free_shipping === true,
    seoTitle: text(product.seo?.meta_title),
    seoDescription: text(product.seo?.meta_description),
    locations: (product.inventory_locations ?? []).map(locationRow),
  };
}

function sameValue(field: FormField, a: ProductForm, b: ProductForm): boolean {
  if (field === 'images')
    return a.images.map((i) => i.key).join('|') === b.images.map((i) => i.key).join('|');
  const x = a[field];
  const y = b[field];
  return typeof x === 'object' ? JSON.stringify(x) === JSON.stringify(y) : x === y;
}

export function changedFields(form: ProductForm, snapshot: ProductForm): FormField[] {
  return (Object.keys(form) as FormField[]).filter((field) => !sameValue(field, form, snapshot));
}

export function isDirty(form: ProductForm, snapshot: ProductForm): boolean {
  return changedFields(form, snapshot).length > 0;
}

/** The add screen counts as started once it has a title, a description, a price or an image. */
export function isAddDirty(form: ProductForm): boolean {
  return form.title !== '' || form.description !== '' || form.price !== '' || form.images.length > 0;
}

/** Back to the snapshot; images picked since stay, after the snapshot's own. */
export function discardChanges(form: ProductForm, snapshot: ProductForm): ProductForm {
  const kept = new Set(snapshot.images.map((i) => i.key));
  return { ...snapshot, images: [...snapshot.images, ...form.images.filter((i) => !kept.has(i.key))] };
}

export function validateForm(form: ProductForm): string | null {
  return form.title.trim() === '' ? TITLE_REQUIRED : null;
}

export interface PayloadContext {
  tree: readonly CategoryNode[];
  /** The stored images to save, in order. */
  images: readonly MediaRef[];
}

type Payload = Record<string, unknown>;

function variantPayload(row: VariantRow, productPrice: number, unit: WeightUnit): Payload {
  const price = row.price.trim() === '' ? productPrice : parseAmount(row.price);
  return {
    ...(row.stored ? { _id: row.key } : {}),
    name: row.name,
    options: row.options,
    price,
    compare_at: parseAmount(row.compareAt),
    sku: row.sku.trim(),
    barcode: row.barcode.trim(),
    stock: parseCount(row.stock),
    weight: row.weight.trim() === '' ? 0 : toGrams(row.weight, unit),
    ...(row.image ? { image: row.image } : {}),
    is_active: true,
  };
}

function commonPayload(form: ProductForm, ctx: PayloadContext, screen: 'edit' | 'add'): Payload {
  const price = parseAmount(form.price);
  const tags = tagList(form.tags);
  // The switch alone, before any variant exists, leaves the product's own stock and codes in charge.
  const variantsOn = form.variantsOn && form.variants.length > 0;
  const body: Payload = {
    title: form.title.trim(),
    description: form.description.trim(),
    price,
    stock: variantsOn
      ? 0
      : form.locations.length > 0
        ? form.locations.reduce((sum, l) => sum + parseCount(l.available), 0)
        : parseCount(form.stock),
    condition: form.condition,
    free_shipping: form.freeShipping,
    allow_backorder: form.allowBackorder,
    tax_inclusive: form.taxInclusive,
    currency: SAVED_CURRENCY,
    status: form.status,
  };
  if (form.compareAt.trim() !== '') body.compare_at = parseAmount(form.compareAt);
  if (form.costPrice.trim() !== '') body.cost_price = parseAmount(form.costPrice);
  if (!variantsOn && form.sku.trim() !== '') body.sku = form.sku.trim();
  if (!variantsOn && form.barcode.trim() !== '') body.barcode = form.barcode.trim();
  const hs = form.kraHsCode.trim().toUpperCase();
  if (screen === 'edit' || hs !== '') body.kra_hs_code = hs;
  if (form.weight.trim() !== '') body.weight = toGrams(form.weight, form.weightUnit);
  Object.assign(body, categoryPayload(ctx.tree, form.category, screen));
  if (form.vendor.trim() !== '') body.brand_name = form.vendor.trim();
  if (form.productType.trim() !== '') body.product_type = form.productType.trim();
  if (tags.length > 0) body.tags = tags;
  if (form.seoTitle.trim() !== '' || form.seoDescription.trim() !== '')
    body.seo = { meta_title: form.seoTitle.trim(), meta_description: form.seoDescription.trim() };
  if (variantsOn) {
    const variants = form.variants.map((v) => variantPayload(v, price, form.weightUnit));
    body.variants = variants;
    body.stock = variants.reduce((sum, v) => sum + (v.stock as number), 0);
  }
  if (ctx.images.length > 0) {
    body.images = [...ctx.images];
    body.thumbnail = ctx.images[0];
  }
  return body;
}

// An update only changes the fields it carries, so a value the user cleared is sent as empty;
// otherwise the stored one would come back after a save that reported success.
const CLEARED: Payload = {
  compare_at: 0,
  cost_price: 0,
  sku: '',
  barcode: '',
  weight: 0,
  brand_name: '',
  product_type: '',
  tags: [],
  seo: { meta_title: '', meta_description: '' },
  variants: [],
  images: [],
  thumbnail: null,
  collection_ids: [],
};

function locationPayload(row: LocationRow): Payload {
  return {
    ...row.rest,
    location_id: row.location_id,
    name: row.name,
    unavailable: parseCount(row.unavailable),
    committed: parseCount(row.committed),
    available: parseCount(row.available),
  };
}

function editBody(form: ProductForm, ctx: PayloadContext): Payload {
  const body = commonPayload(form, ctx, 'edit');
  if (form.locations.length > 0) body.inventory_locations = form.locations.map(locationPayload);
  if (form.collectionIds.length > 0) body.collection_ids = [...form.collectionIds];
  body.sales_channels = [...form.channels];
  return body;
}

/** The editor's save. With the loaded snapshot, fields that the record had and the form cleared go as empty. */
export function buildEditPayload(form: ProductForm, ctx: PayloadContext, snapshot?: ProductForm): Payload {
  const body = editBody(form, ctx);
  if (!snapshot) return body;
  const before = editBody(snapshot, {
    tree: ctx.tree,
    images: snapshot.images.flatMap((i) => (i.media ? [i.media] : [])),
  });
  for (const [field, empty] of Object.entries(CLEARED)) {
    if (field in before && !(field in body)) body[field] = empty;
  }
  return body;
}

export function buildAddPayload(form: ProductForm, ctx: PayloadContext): Payload {
  return {
    ...commonPayload(form, ctx, 'add'),
    is_physical_product: form.physical,
    publishing_channels: [...form.channels],
  };
}

export const FIELD_LABELS: Record<FormField, string> = {
  title: 'title',
  description: 'description',
  price: 'price',
  compareAt: 'compare-at price',
  costPrice: 'cost per item',
  taxInclusive: 'tax inclusive',
  trackInventory: 'inventory tracking',
  stock: 'stock',
  sku: 'SKU',
  barcode: 'barcode',
  kraHsCode: 'KRA HS code',
  allowBackorder: 'selling when out of stock',
  physical: 'physical product',
  weight: 'weight',
  weightUnit: 'weight',
  variantsOn: 'variants',
  options: 'variants',
  variants: 'variants',
  images: 'images',
  category: 'category',
  vendor: 'vendor',
  productType: 'product type',
  collectionIds: 'collections',
  tags: 'tags',
  channels: 'sales channels',
  status: 'status',
  condition: 'condition',
  freeShipping: 'free shipping',
  seoTitle: 'search engine listing',
  seoDescription: 'search engine listing',
  locations: 'stock per location',
};

// The form fields behind the product fields that an offline edit may carry, with the payload field of each.
const OFFLINE_FIELDS: Partial<Record<FormField, string>> = {
  title: 'title',
  description: 'description',
  price: 'price',
  compareAt: 'compare_at',
  costPrice: 'cost_price',
  taxInclusive: 'tax_inclusive',
  kraHsCode: 'kra_hs_code',
  tags: 'tags',
  condition: 'condition',
  stock: 'stock',
  sku: 'sku',
  barcode: 'barcode',
  allowBackorder: 'allow_backorder',
  status: 'status',
};

export interface OfflineSplit {
  /** Changed fields that can be queued. */
  queued: FormField[];
  /** Changed fields that need the service (images, variants, categories and the rest). */
  pending: FormField[];
  /** The queued fields' part of the payload. */
  changes: Payload;
}

/**
 * Which of the form's changes an offline save can queue. The product's own stock, SKU and barcode
 * only count while it has no variants and no location entries: then they are what the user edited,
 * not a sum or a field of rows that cannot be queued.
 */
export function splitOfflineChanges(
  form: ProductForm,
  snapshot: ProductForm,
  payload: Payload,
): OfflineSplit {
  const simple = form.variants.length === 0 && snapshot.variants.length === 0;
  const queueable = (field: FormField): boolean => {
    if (!(field in OFFLINE_FIELDS)) return false;
    if (field === 'stock') return simple && form.locations.length === 0 && snapshot.locations.length === 0;
    if (field === 'sku' || field === 'barcode') return simple;
    return true;
  };
  const changed = changedFields(form, snapshot);
  const queued = changed.filter(queueable);
  const changes: Payload = {};
  for (const field of queued) {
    const key = OFFLINE_FIELDS[field];
    if (key && payload[key] !== undefined) changes[key] = payload[key];
  }
  return { queued, pending: changed.filter((f) => !queueable(f)), changes };
}

/** The snapshot after an offline save: the queued fields take the form's values, the rest stay unsaved. */
export function snapshotAfterQueue(
  snapshot: ProductForm,
  form: ProductForm,
  queued: readonly FormField[],
): ProductForm {
  const next: ProductForm = { ...snapshot };
  for (const field of queued) (next as unknown as Record<string, unknown>)[field] = form[field];
  return next;
}

/** Distinct labels of the fields, in order. */
export function fieldLabels(fields: readonly FormField[]): string[] {
  return [...new Set(fields.map((f) => FIELD_LABELS[f]))];
}

/** Distinct labels of the fields, joined for a sentence. */
export function fieldList(fields: readonly FormField[]): string {
  const labels = fieldLabels(fields);
  if (labels.length <= 1) return labels.join('');
  return `${labels.slice(0, -1).join(', ')} and ${labels.at(-1) ?? ''}`;
}
