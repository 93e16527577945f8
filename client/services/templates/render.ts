// Order documents as HTML: one sheet per order (or one manifest sheet for many), wrapped into a
// printable document. Pure apart from the clock (manifest dispatch date, quotation validity).
import type { PrintSeller, ReceiptItem, ReceiptRecord } from '../printer/receipt';
import { DEFAULT_SETTINGS, hydrateSettings } from './defaults';
import {
  addressBlock,
  esc,
  formatDate,
  imageUrl,
  money,
  num,
  receiptRedirectUrl,
  safeColor,
  safeUrl,
  sellerAddress,
  sellerEmail,
} from './html';
import { L, type LabelKey } from './labels';
import { qrSvg } from './qr';
import type { DocumentKey, EtimsBlock, StoredSettings, TemplateBlock, TemplateSettings } from './types';

const SYSTEM_FONTS = "-apple-system, BlinkMacSystemFont, 'Segoe UI', Helvetica, Arial, sans-serif";
const DEFAULT_FONT_STACK =
  "-apple-system, BlinkMacSystemFont, 'Segoe UI', 'Plus Jakarta Sans', Helvetica, Arial, sans-serif";
const HEADING_WEIGHTS: Record<string, number> = { regular: 400, semibold: 600, bold: 700 };

interface Ctx {
  s: TemplateSettings;
  order: ReceiptRecord | null;
  seller: PrintSeller | null | undefined;
  currency: string;
  t(key: LabelKey): string;
  m(amount: number | null | undefined): string;
}

function makeCtx(
  s: TemplateSettings,
  order: ReceiptRecord | null,
  seller: PrintSeller | null | undefined,
): Ctx {
  const currency = order?.currency || seller?.currency || 'KES';
  return {
    s,
    order,
    seller,
    currency,
    t: (key) => esc(L(key, s.branding.language)),
    m: (amount) => esc(money(amount, currency)),
  };
}

function filled(v: unknown): v is string | number {
  return v !== undefined && v !== null && String(v).trim() !== '';
}

function cssString(name: string): string {
  // Inside a quoted CSS string only quotes, backslashes and line breaks can end or bend it.
  return name.replace(/[\\']/g, (c) => `\\${c}`).replace(/[\r\n\f]/g, ' ');
}

function sheetStyle(s: TemplateSettings): string {
  const b = s.branding;
  const d = DEFAULT_SETTINGS.invoice.branding;
  const font = typeof b.font_family === 'string' ? b.font_family.trim() : '';
  const vars: [string, string][] = [
    ['--accent', safeColor(b.accent_color, d.accent_color)],
    ['--text', safeColor(b.text_color, d.text_color)],
    ['--muted', safeColor(b.muted_color, d.muted_color)],
    ['--border', safeColor(b.border_color, d.border_color)],
    ['--table-head-bg', safeColor(b.table_header_bg, d.table_header_bg)],
    ['--section-bg', safeColor(b.section_bg, d.section_bg)],
    ['--font-family', font ? `'${cssString(font)}', ${SYSTEM_FONTS}` : DEFAULT_FONT_STACK],
    ['--body-size', `${num(b.body_size_px, d.body_size_px)}px`],
    ['--heading-size', `${num(b.heading_size_px, d.heading_size_px)}px`],
    ['--totals-size', `${num(b.totals_size_px, d.totals_size_px)}px`],
    ['--heading-weight', String(HEADING_WEIGHTS[b.heading_weight] ?? 700)],
    ['--label-spacing', `${num(b.label_letter_spacing_px, d.label_letter_spacing_px)}px`],
    ['--page-padding', `${num(b.page_margin_mm, d.page_margin_mm)}mm`],
    ['--logo-max-w', `${num(b.logo_max_width_px, d.logo_max_width_px)}px`],
    ['--logo-max-h', `${num(b.logo_max_height_px, d.logo_max_height_px)}px`],
  ];
  return esc(vars.map(([k, v]) => `${k}:${v};`).join(''));
}

function sheet(s: TemplateSettings, body: string): string {
  const paper = s.branding.paper_size;
  const cls = paper === 'receipt' ? 'sheet receipt' : paper === 'letter' ? 'sheet letter' : 'sheet';
  return `<div class="${cls}" style="${sheetStyle(s)}">${body}</div>`;
}

function logo(c: Ctx): string {
  const b = c.s.branding;
  if (!b.show_logo) return '';
  const seller = c.seller;
  const banner = imageUrl(seller?.banner);
  const src = b.logo_style === 'horizontal' && banner ? banner : imageUrl(seller?.logo);
  const centred = b.logo_align === 'center';
  if (src) {
    return `<img class="logo${centred ? ' center' : ''}" src="${esc(src)}" alt="${esc(seller?.store_name)}">`;
  }
  const height = num(b.logo_max_height_px, 42);
  const letter = Array.from(seller?.store_name?.trim() || 'L')[0] ?? 'L';
  const fontPx = Math.min(0.4 * height, 20);
  return `<div class="logo logo-fallback${centred ? ' center' : ''}" style="font-size:${fontPx}px">${esc(letter)}</div>`;
}

function badge(order: ReceiptRecord | null): string {
  const status = order?.payment?.status;
  const cls = status === 'paid' ? 'paid' : status === 'refunded' ? 'refunded' : 'pending';
  return `<span class="badge ${cls}">${esc(status || 'pending')}</span>`;
}

function documentNumber(order: ReceiptRecord | null): string {
  return filled(order?.order_number) ? String(order.order_number) : '—';
}

function storeBlock(c: Ctx): string {
  const h = c.s.header;
  if (!h.show_store_name && !h.show_store_address && !h.show_store_contact) return '';
  const tagline = h.show_store_name && filled(h.tagline) ? `<div class="muted">${esc(h.tagline)}</div>` : '';
  return `<div class="store">${sellerAddress(c.seller, h.show_store_name, h.show_store_address, h.show_store_contact)}${tagline}</div>`;
}

function titleBlock(c: Ctx): string {
  const h = c.s.header;
  const parts = [
    `<div class="kicker" style="font-size:${num(h.title_size_px, 10)}px">${esc(h.document_title)}</div>`,
  ];
  if (h.show_document_number) parts.push(`<h1>${esc(documentNumber(c.order))}</h1>`);
  if (h.show_document_date) parts.push(`<div>${c.t('date')}: ${esc(formatDate(c.order?.created_at))}</div>`);
  if (h.show_status_badge) parts.push(`<div>${badge(c.order)}</div>`);
  return `<div class="title">${parts.join('')}</div>`;
}

function header(c: Ctx): string {
  const h = c.s.header;
  if (h.layout === 'stacked' || h.layout === 'centered') {
    const cls = h.layout === 'centered' ? 'stack center' : 'stack';
    return `<div class="${cls}">${logo(c)}${storeBlock(c)}${titleBlock(c)}</div>`;
  }
  const storeAlign = h.logo_position === 'center' ? 'center' : 'left';
  const store = `<div class="col" style="text-align:${storeAlign}">${logo(c)}${storeBlock(c)}</div>`;
  const title = `<div class="col right">${titleBlock(c)}</div>`;
  return `<div class="row">${h.logo_position === 'right' ? title + store : store + title}</div>`;
}

function createdAt(order: ReceiptRecord | null): Date {
  const d = order?.created_at ? new Date(order.created_at) : new Date();
  return Number.isNaN(d.getTime()) ? new Date() : d;
}

function underHeader(c: Ctx, key: DocumentKey): string {
  if (key === 'quotation') {
    const days = num(c.s.quotation?.validity_days, 14);
    const until = new Date(createdAt(c.order).getTime() + days * 24 * 3600 * 1000);
    return `<div class="right">${c.t('valid_until')}: ${esc(formatDate(until))}</div>`;
  }
  if (key === 'invoice' && filled(c.s.invoice?.payment_terms)) {
    return `<div class="right">${c.t('payment_terms')}: ${esc(c.s.invoice.payment_terms)}</div>`;
  }
  return '';
}

function contactLines(c: Ctx): string {
  const cust = c.order?.customer;
  const lines: string[] = [];
  if (c.s.customer.show_email && filled(cust?.email)) lines.push(`<div>${esc(cust.email)}</div>`);
  if (c.s.customer.show_phone && filled(cust?.phone)) lines.push(`<div>${esc(cust.phone)}</div>`);
  return lines.join('');
}

function customerRow(c: Ctx): string {
  const cs = c.s.customer;
  if (!cs.show_billing_address && !cs.show_shipping_address && !cs.show_email && !cs.show_phone) return '';
  const contact = contactLines(c);
  const cols: string[] = [];
  if (cs.show_billing_address) {
    const address = c.order?.billing_address ?? c.order?.shipping_address;
    cols.push(
      `<div class="col"><h3 class="kicker">${c.t('bill_to')}</h3>${addressBlock(address)}${contact}</div>`,
    );
  }
  if (cs.show_shipping_address) {
    const lines = cs.show_billing_address ? '' : contact;
    cols.push(
      `<div class="col"><h3 class="kicker">${c.t('ship_to')}</h3>${addressBlock(c.order?.shipping_address)}${lines}</div>`,
    );
  }
  if (cols.length === 0 && contact) cols.push(`<div class="col">${contact}</div>`);
  return cols.length ? `<div class="row customer" style="margin-top:24px">${cols.join('')}</div>` : '';
}

function variantOf(item: ReceiptItem): string {
  return item.variant_title || item.variant_name || '';
}

function quantityOf(item: ReceiptItem): number {
  return typeof item.quantity === 'number' && Number.isFinite(item.quantity) ? item.quantity : 1;
}

function lineAmount(item: ReceiptItem): number {
  const price = typeof item.price === 'number' && Number.isFinite(item.price) ? item.price : 0;
  return price * quantityOf(item);
}

function itemsTable(c: Ctx): string {
  const li = c.s.line_items;
  const head = [
    li.show_line_number ? '<th>#</th>' : '',
    `<th>${c.t('item')}</th>`,
    li.show_sku ? `<th>${c.t('sku')}</th>` : '',
    `<th class="num">${c.t('qty')}</th>`,
    li.show_unit_price ? `<th class="num">${c.t('unit_price')}</th>` : '',
    li.show_amount ? `<th class="num">${c.t('amount')}</th>` : '',
  ].join('');
  const columns =
    3 + [li.show_line_number, li.show_sku, li.show_unit_price, li.show_amount].filter(Boolean).length - 1;
  const items = c.order?.items ?? [];
  const rows = items.length
    ? items
        .map((item, i) => {
          const image = li.show_product_image ? imageUrl(item.image) : null;
          const variant =
            li.show_variant && filled(variantOf(item))
              ? `<div class="muted">${esc(variantOf(item))}</div>`
              : '';
          const title =
            (image ? `<img class="thumb" src="${esc(image)}" alt="">` : '') +
            `<strong>${esc(item.title || 'Item')}</strong>${variant}`;
          return (
            '<tr>' +
            (li.show_line_number ? `<td>${i + 1}</td>` : '') +
            `<td>${title}</td>` +
            (li.show_sku ? `<td>${esc(item.sku || '—')}</td>` : '') +
            `<td class="num">${esc(quantityOf(item))}</td>` +
            (li.show_unit_price ? `<td class="num">${c.m(item.price)}</td>` : '') +
            (li.show_amount ? `<td class="num">${c.m(lineAmount(item))}</td>` : '') +
            '</tr>'
          );
        })
        .join('')
    : `<tr><td colspan="${columns}" class="muted center">${c.t('no_items')}</td></tr>`;
  return `<h2>${c.t('items_heading')}</h2><table class="items"><thead><tr>${head}</tr></thead><tbody>${rows}</tbody></table>`;
}

interface TotalRow {
  label: string;
  value: string;
  total?: boolean;
}

function nonZero(v: number | null | undefined): v is number {
  return typeof v === 'number' && Number.isFinite(v) && v !== 0;
}

function totalRows(c: Ctx): TotalRow[] | null {
  const ts = c.s.totals;
  if (!Object.values(ts).some(Boolean)) return null;
  const o = c.order;
  const rows: TotalRow[] = [];
  if (ts.show_subtotal && nonZero(o?.subtotal)) rows.push({ label: c.t('subtotal'), value: c.m(o.subtotal) });
  if (ts.show_discount && nonZero(o?.discount))
    rows.push({ label: c.t('discount'), value: c.m(-Math.abs(o.discount)) });
  if (ts.show_shipping && nonZero(o?.shipping_cost))
    rows.push({ label: c.t('shipping'), value: c.m(o.shipping_cost) });
  if (ts.show_service_fee && nonZero(o?.service_fee))
    rows.push({ label: c.t('transaction_fee'), value: c.m(o.service_fee) });
  if (ts.show_tax && nonZero(o?.tax)) rows.push({ label: c.t('tax'), value: c.m(o.tax) });
  if (nonZero(o?.total)) rows.push({ label: c.t('total'), value: c.m(o.total), total: true });
  if (ts.show_payment_method && filled(o?.payment?.method))
    rows.push({ label: c.t('paid_via'), value: esc(o.payment.method) });
  return rows;
}

function totalsTable(c: Ctx): string {
  const rows = totalRows(c);
  if (!rows) return '';
  const body = rows
    .map(
      (r) => `<tr${r.total ? ' class="total"' : ''}><td>${r.label}</td><td class="num">${r.value}</td></tr>`,
    )
    .join('');
  return `<table class="totals"><tbody>${body}</tbody></table>`;
}

const QR_SIZES: Record<string, number> = { small: 96, medium: 144, large: 220 };
const IMAGE_WIDTHS: Record<string, string> = { small: '30%', medium: '60%', full: '100%' };

function alignOf(v: unknown): 'left' | 'right' | 'center' {
  return v === 'left' || v === 'right' ? v : 'center';
}

function qrOrPlaceholder(content: string, px: number, label: string): string {
  return (
    qrSvg(content, px, label) ?? `<div class="qr-placeholder" style="width:${px}px;height:${px}px">QR</div>`
  );
}

function box(title: string, inner: string): string {
  return `<section class="box">${filled(title) ? `<h3>${esc(title)}</h3>` : ''}${inner}</section>`;
}

function etimsBlock(block: EtimsBlock, order: ReceiptRecord | null): string {
  if (!order) return '';
  const hasFiscal = filled(order.etims_cu_number) || filled(order.etims_qr_url);
  if (!hasFiscal) {
    if (filled(order.client_uuid)) {
      const link = safeUrl(receiptRedirectUrl(String(order.client_uuid)));
      const qr = block.show_qr && link ? `<div>${qrOrPlaceholder(link, 140, 'Receipt link')}</div>` : '';
      return box(
        block.title,
        '<div class="bold">PROVISIONAL RECEIPT - NOT A FISCAL RECEIPT</div>' +
          '<div>KRA fiscalization is queued and completes automatically when this device syncs. Scan the code to retrieve the official KRA receipt once processed.</div>' +
          qr +
          (link ? `<div class="small mono">${esc(link)}</div>` : ''),
      );
    }
    return box(
      block.title,
      '<div class="muted">eTIMS data will appear here once the order is fiscalized.</div>',
    );
  }
  const lines: string[] = [];
  if (block.show_cu_number && filled(order.etims_cu_number))
    lines.push(`<div class="mono"><b>CU Serial:</b> ${esc(order.etims_cu_number)}</div>`);
  if (block.show_invoice_number && filled(order.etims_invoice_number))
    lines.push(`<div class="mono"><b>KRA Invoice #:</b> ${esc(order.etims_invoice_number)}</div>`);
  if (filled(order.etims_synced_at))
    lines.push(`<div class="mono"><b>Fiscalized:</b> ${esc(formatDate(order.etims_synced_at))}</div>`);
  const url = safeUrl(order.etims_qr_url);
  if (url && block.show_qr) lines.push(`<div>${qrOrPlaceholder(url, 140, 'KRA eTIMS receipt')}</div>`);
  if (url && block.show_verify_link) lines.push(`<div><a href="${esc(url)}">Verify on KRA portal</a></div>`);
  return box(block.title, lines.join(''));
}

function renderBlock(block: TemplateBlock, order: ReceiptRecord | null): string {
  switch (block.kind) {
    case 'note':
    case 'terms':
      return box(block.title, `<p>${esc(block.body)}</p>`);
    case 'bank_details': {
      const fields: [string, unknown][] = [
        ['Bank', block.bank_name],
        ['Account name', block.account_name],
        ['Account number', block.account_number],
        ['Branch', block.branch],
        ['SWIFT / BIC', block.swift],
      ];
      const rows = fields
        .filter(([, v]) => filled(v))
        .map(([k, v]) => `<dt>${esc(k)}</dt><dd>${esc(v)}</dd>`);
      return box(block.title, `<dl class="kv">${rows.join('')}</dl>`);
    }
    case 'key_value': {
      const rows = (Array.isArray(block.rows) ? block.rows : [])
        .filter((r) => filled(r?.key) || filled(r?.value))
        .map((r) => `<dt>${esc(r.key)}</dt><dd>${esc(r.value)}</dd>`);
      return box(block.title, `<dl class="kv">${rows.join('')}</dl>`);
    }
    case 'signature':
      return `<div class="signature">${block.show_line ? '<div class="line"></div>' : ''}<div class="label">${esc(block.label)}</div></div>`;
    case 'image': {
      const url = safeUrl(block.url);
      if (!url) return '';
      const width = IMAGE_WIDTHS[block.width] ?? '60%';
      return `<div class="image-block" style="text-align:${alignOf(block.align)}"><img src="${esc(url)}" alt="${esc(block.alt)}" style="width:${width}"></div>`;
    }
    case 'qr': {
      const px = QR_SIZES[block.size] ?? 144;
      const content = typeof block.content === 'string' ? block.content : '';
      const caption = filled(block.caption) ? `<div class="small muted">${esc(block.caption)}</div>` : '';
      return `<div class="qr-block" style="text-align:${alignOf(block.align)}; margin-top:16px"><div style="display:inline-block">${qrOrPlaceholder(content, px, block.caption || 'QR code')}${caption}</div></div>`;
    }
    case 'spacer':
      return `<div class="spacer" style="height:${Math.max(0, num(block.height_px, 24))}px"></div>`;
    case 'two_column': {
      const col = (title: string, body: string): string =>
        `<div>${filled(title) ? `<h3>${esc(title)}</h3>` : ''}<p style="white-space:pre-wrap;margin:0">${esc(body)}</p></div>`;
      return `<div class="two-col" style="margin-top:16px">${col(block.left_title, block.left_body)}${col(block.right_title, block.right_body)}</div>`;
    }
    case 'etims':
      return etimsBlock(block, order);
    default:
      return '';
  }
}

function blocks(s: TemplateSettings, order: ReceiptRecord | null): string {
  // Stored lists come from the service as they were saved; a hole in one must not stop the print.
  return s.blocks
    .filter((b): b is TemplateBlock => typeof b === 'object' && b !== null)
    .map((b) => renderBlock(b, order))
    .join('');
}

function notes(c: Ctx): string {
  return filled(c.order?.notes)
    ? `<h2>${c.t('notes')}</h2><p style="white-space:pre-wrap;margin:0">${esc(c.order.notes)}</p>`
    : '';
}

function helpContact(c: Ctx): string {
  const email = sellerEmail(c.seller);
  return esc(email) + (filled(c.seller?.phone) ? ` · ${esc(c.seller.phone)}` : '');
}

function fullPage(key: DocumentKey, c: Ctx): string {
  const f = c.s.footer;
  const footer =
    (f.show_thank_you && filled(f.thank_you_message)
      ? `<p class="center">${esc(f.thank_you_message)}</p>`
      : '') +
    (f.show_help_line && sellerEmail(c.seller)
      ? `<p class="center muted">Questions? ${helpContact(c)}</p>`
      : '');
  return sheet(
    c.s,
    header(c) +
      underHeader(c, key) +
      customerRow(c) +
      itemsTable(c) +
      totalsTable(c) +
      blocks(c.s, c.order) +
      notes(c) +
      (footer ? `<footer style="margin-top:24px">${footer}</footer>` : ''),
  );
}

function customerName(order: ReceiptRecord | null): string {
  const cust = order?.customer;
  return [cust?.first_name, cust?.last_name].filter(filled).join(' ');
}

function receiptPaper(c: Ctx): string {
  const { header: h, customer: cs, line_items: li, totals: ts, footer: f, branding: b } = c.s;
  const o = c.order;
  const top: string[] = [logo(c)];
  if (filled(h.document_title)) top.push(`<div class="kicker">${esc(h.document_title)}</div>`);
  if (h.show_store_name) {
    top.push(
      `<div class="bold" style="font-size:${num(b.heading_size_px, 13)}px">${esc(c.seller?.store_name)}</div>`,
    );
    if (filled(h.tagline)) top.push(`<div class="muted">${esc(h.tagline)}</div>`);
  }
  if (h.show_store_address) top.push(sellerAddress(c.seller, false, true, false));
  if (h.show_store_contact) {
    for (const v of [sellerEmail(c.seller), c.seller?.phone])
      if (filled(v)) top.push(`<div class="muted">${esc(v)}</div>`);
  }
  if (h.show_status_badge) top.push(`<div>${badge(o)}</div>`);

  const customer: string[] = [];
  const anyCustomer = cs.show_billing_address || cs.show_shipping_address || cs.show_email || cs.show_phone;
  const name = customerName(o);
  if (anyCustomer && name) customer.push(`<div class="bold">${esc(name)}</div>`);
  if (cs.show_email && filled(o?.customer?.email)) customer.push(`<div>${esc(o.customer.email)}</div>`);
  if (cs.show_phone && filled(o?.customer?.phone)) customer.push(`<div>${esc(o.customer.phone)}</div>`);
  if (cs.show_shipping_address) customer.push(addressBlock(o?.shipping_address));
  if (cs.show_billing_address) customer.push(addressBlock(o?.billing_address ?? o?.shipping_address));

  const meta: string[] = [];
  if (h.show_document_number) meta.push(`<div>Order <b>${esc(documentNumber(o))}</b></div>`);
  if (h.show_document_date) meta.push(`<div>${esc(formatDate(o?.created_at))}</div>`);

  const columns = 2 + [li.show_line_number, li.show_unit_price, li.show_amount].filter(Boolean).length;
  const items = o?.items ?? [];
  const rows = items.length
    ? items
        .map((item, i) => {
          const sub =
            (li.show_variant && filled(variantOf(item))
              ? `<div class="small muted">${esc(variantOf(item))}</div>`
              : '') +
            (li.show_sku && filled(item.sku) ? `<div class="small muted">${esc(item.sku)}</div>` : '');
          return (
            '<tr>' +
            (li.show_line_number ? `<td>${i + 1}.</td>` : '') +
            `<td>${esc(item.title || 'Item')}${sub}</td>` +
            `<td class="num">${esc(quantityOf(item))}×</td>` +
            (li.show_unit_price ? `<td class="num">${c.m(item.price)}</td>` : '') +
            (li.show_amount ? `<td class="num">${c.m(lineAmount(item))}</td>` : '') +
            '</tr>'
          );
        })
        .join('')
    : `<tr><td colspan="${columns}" class="muted center">${c.t('no_items')}</td></tr>`;
  const foot = (totalRows(c) ?? [])
    .map(
      (r) =>
        `<tr${r.total ? ' class="total"' : ''}><td colspan="${columns - 1}">${r.label}</td><td class="num">${r.value}</td></tr>`,
    )
    .join('');

  const end: string[] = ['<hr class="divider">'];
  if (ts.show_payment_method && filled(o?.payment?.method))
    end.push(`<div class="center muted">${c.t('paid_via')} ${esc(o.payment.method)}</div>`);
  end.push(blocks(c.s, o));
  if (f.show_thank_you && filled(f.thank_you_message))
    end.push(`<p class="center">${esc(f.thank_you_message)}</p>`);
  if (f.show_help_line && sellerEmail(c.seller))
    end.push(`<div class="center muted" style="font-size:10px">Need help? ${helpContact(c)}</div>`);

  return sheet(
    c.s,
    `<div class="${h.layout === 'stacked' ? '' : 'center'}">${top.join('')}</div>` +
      '<hr class="divider">' +
      (customer.length ? customer.join('') + '<hr class="divider">' : '') +
      meta.join('') +
      '<hr class="divider">' +
      `<table class="receipt-items"><tbody>${rows}</tbody>${foot ? `<tfoot>${foot}</tfoot>` : ''}</table>` +
      end.join(''),
  );
}

function renderWith(
  key: DocumentKey,
  order: ReceiptRecord,
  seller: PrintSeller | null | undefined,
  s: TemplateSettings,
): string {
  if (key === 'deliveryManifest') return manifestSheet([order], seller, s);
  const c = makeCtx(s, order, seller);
  return s.branding.paper_size === 'receipt' ? receiptPaper(c) : fullPage(key, c);
}

/** One sheet with the shop's settings laid over the built-ins of `key`. */
export function renderTemplate(
  key: DocumentKey,
  order: ReceiptRecord,
  seller: PrintSeller | null | undefined,
  settings?: StoredSettings | null,
): string {
  return renderWith(key, order, seller, hydrateSettings(key, settings));
}

/** One sheet with the built-in settings of `key`. */
export function renderOrder(
  key: DocumentKey,
  order: ReceiptRecord,
  seller: PrintSeller | null | undefined,
): string {
  return renderWith(key, order, seller, hydrateSettings(key));
}

interface Stop {
  ref: string;
  customer: string;
  phone: string;
  address: string;
  items: string;
  fee: number;
  cod: number | null;
}

export function itemsSummary(items: ReceiptItem[] | null | undefined): string {
  const text = (items ?? []).map((i) => `${quantityOf(i)}× ${i.title || 'Item'}`).join(', ');
  const chars = Array.from(text);
  return chars.length > 80 ? chars.slice(0, 77).join('') + '…' : text;
}

/** Cash the rider collects, or null when the order is prepaid. */
export function cashToCollect(order: ReceiptRecord): number | null {
  const method = (order.payment?.method ?? '').toLowerCase();
  const status = (order.payment?.status ?? '').toLowerCase();
  const cod = method === 'cod' || method.includes('cash_on') || method.includes('cash on');
  if (!cod || status === 'paid') return null;
  return typeof order.total === 'number' && Number.isFinite(order.total) ? order.total : 0;
}

function stopOf(o: ReceiptRecord): Stop {
  const ship = o.shipping_address;
  const customer =
    customerName(o) || ship?.full_name || [ship?.first_name, ship?.last_name].filter(filled).join(' ') || '—';
  return {
    ref: filled(o.order_number) ? String(o.order_number) : String(o._id ?? '').slice(-6),
    customer,
    phone: o.customer?.phone || ship?.phone || '',
    address: [ship?.address_line_1 || ship?.address1, ship?.address_line_2 || ship?.address2, ship?.city]
      .filter(filled)
      .join(', '),
    items: itemsSummary(o.items),
    fee: typeof o.shipping_cost === 'number' && Number.isFinite(o.shipping_cost) ? o.shipping_cost : 0,
    cod: cashToCollect(o),
  };
}

function handwriting(value: string): string {
  return filled(value) ? `<b>${esc(value)}</b>` : '<span class="hand-line">&nbsp;</span>';
}

function signatures(c: Ctx): string {
  return (
    `<div class="row" style="margin-top:32px"><div class="signature"><div class="line"></div><div class="label">${c.t('rider_signature')}</div></div>` +
    `<div class="signature"><div class="line"></div><div class="label">${c.t('manager_signature')}</div></div></div>`
  );
}

function manifestSheet(
  orders: ReceiptRecord[],
  seller: PrintSeller | null | undefined,
  s: TemplateSettings,
): string {
  const first = orders[0] ?? null;
  const c = makeCtx(s, first, seller);
  const h = s.header;
  const ms = s.manifest ?? DEFAULT_SETTINGS.deliveryManifest.manifest;
  if (!ms) return '';
  const stops = orders.map(stopOf);
  const feeTotal = stops.reduce((sum, st) => sum + st.fee, 0);
  const codTotal = stops.reduce((sum, st) => sum + (st.cod ?? 0), 0);
  const title = esc(h.document_title || 'Delivery manifest');
  const today = esc(formatDate(new Date()));
  const email = sellerEmail(seller);

  if (s.branding.paper_size === 'receipt') {
    const contact = [h.show_store_contact ? seller?.phone : '', h.show_store_contact ? email : '']
      .filter(filled)
      .map(esc)
      .join(' · ');
    const metaLine = [
      h.show_document_date ? `${c.t('dispatch_date')}: ${today}` : '',
      `${c.t('total_stops')}: ${stops.length}`,
    ]
      .filter(Boolean)
      .join(' · ');
    const rider = (label: LabelKey, value: string): string =>
      `<div>${c.t(label)}: ${filled(value) ? `<b>${esc(value)}</b>` : '________________'}</div>`;
    const stopBlocks = stops
      .map((st, i) => {
        const lines = [`<div class="bold">${i + 1}. ${esc(st.ref)} — ${esc(st.customer)}</div>`];
        if (ms.show_phone_column && st.phone) lines.push(`<div>${c.t('phone')}: ${esc(st.phone)}</div>`);
        if (ms.show_address_column && st.address) lines.push(`<div>${esc(st.address)}</div>`);
        if (ms.show_items_column && st.items) lines.push(`<div class="muted">${esc(st.items)}</div>`);
        if (ms.show_delivery_fee_column) lines.push(`<div>${c.t('delivery_fee')}: ${c.m(st.fee)}</div>`);
        if (ms.show_cod_column)
          lines.push(
            `<div>${c.t('cod_collect')}: ${st.cod === null ? c.t('prepaid') : `<b>${c.m(st.cod)}</b>`}</div>`,
          );
        if (ms.show_signature_column)
          lines.push(
            `<div class="signature" style="margin-top:16px"><div class="line"></div><div class="label">${c.t('sign')}</div></div>`,
          );
        return `<div class="stop" style="margin-bottom:12px">${lines.join('')}</div>`;
      })
      .join('<hr class="divider">');
    const totals =
      (ms.show_delivery_fee_column
        ? `<div>${c.t('total_delivery_fees')}: <b>${c.m(feeTotal)}</b></div>`
        : '') + (ms.show_cod_column ? `<div>${c.t('total_cod')}: <b>${c.m(codTotal)}</b></div>` : '');
    return sheet(
      s,
      `<div class="center">${logo(c)}<div class="kicker">${title}</div>` +
        (h.show_store_name ? `<div class="bold">${esc(seller?.store_name)}</div>` : '') +
        (contact ? `<div class="muted">${contact}</div>` : '') +
        `<div class="muted">${metaLine}</div></div>` +
        rider('rider', ms.rider_name) +
        rider('rider_phone', ms.rider_phone) +
        '<hr class="divider">' +
        stopBlocks +
        '<hr class="divider">' +
        totals +
        blocks(s, first) +
        signatures(c),
    );
  }

  const store =
    logo(c) +
    (h.show_store_name
      ? `<div class="bold" style="font-size:16px">${esc(seller?.store_name)}</div>` +
        (filled(h.tagline) ? `<div class="muted">${esc(h.tagline)}</div>` : '')
      : '') +
    (h.show_store_contact
      ? [email, seller?.phone]
          .filter(filled)
          .map((v) => `<div>${esc(v)}</div>`)
          .join('')
      : '');
  const titleCol =
    `<h1>${title}</h1>` +
    (h.show_document_date ? `<div>${c.t('dispatch_date')}: ${today}</div>` : '') +
    `<div>${c.t('total_stops')}: ${stops.length}</div>`;
  const riderFields =
    `<div class="row" style="margin-top:16px"><div>${c.t('rider')}: ${handwriting(ms.rider_name)}</div>` +
    `<div>${c.t('rider_phone')}: ${handwriting(ms.rider_phone)}</div></div>`;

  const cols: { head: string; num?: boolean; cell(st: Stop, i: number): string }[] = [
    { head: '#', cell: (_st, i) => String(i + 1) },
    { head: c.t('order_no'), cell: (st) => esc(st.ref) },
    { head: c.t('customer'), cell: (st) => esc(st.customer) },
  ];
  if (ms.show_phone_column) cols.push({ head: c.t('phone'), cell: (st) => esc(st.phone || '—') });
  if (ms.show_address_column) cols.push({ head: c.t('address'), cell: (st) => esc(st.address || '—') });
  if (ms.show_items_column)
    cols.push({
      head: esc(L('items_heading', s.branding.language)),
      cell: (st) => `<span class="muted">${esc(st.items)}</span>`,
    });
  const leading = cols.length;
  if (ms.show_delivery_fee_column)
    cols.push({ head: c.t('delivery_fee'), num: true, cell: (st) => c.m(st.fee) });
  if (ms.show_cod_column)
    cols.push({
      head: c.t('cod_collect'),
      num: true,
      cell: (st) => (st.cod === null ? `<span class="muted">${c.t('prepaid')}</span>` : c.m(st.cod)),
    });
  if (ms.show_signature_column)
    cols.push({
      head: c.t('sign'),
      cell: () => '<span class="hand-line" style="min-width:80px">&nbsp;</span>',
    });

  const head = cols.map((col) => `<th${col.num ? ' class="num"' : ''}>${col.head}</th>`).join('');
  const body = stops
    .map(
      (st, i) =>
        `<tr>${cols.map((col) => `<td${col.num ? ' class="num"' : ''}>${col.cell(st, i)}</td>`).join('')}</tr>`,
    )
    .join('');
  let foot = '';
  if (ms.show_cod_column || ms.show_delivery_fee_column) {
    const label = ms.show_cod_column ? c.t('total_cod') : c.t('total_delivery_fees');
    foot =
      `<tfoot><tr class="total"><td colspan="${leading}">${label}</td>` +
      (ms.show_delivery_fee_column ? `<td class="num">${c.m(feeTotal)}</td>` : '') +
      (ms.show_cod_column ? `<td class="num">${c.m(codTotal)}</td>` : '') +
      (ms.show_signature_column ? '<td></td>' : '') +
      '</tr></tfoot>';
  }
  return sheet(
    s,
    `<div class="row"><div class="col">${store}</div><div class="col right">${titleCol}</div></div>` +
      riderFields +
      `<table class="manifest" style="margin-top:16px"><thead><tr>${head}</tr></thead><tbody>${body}</tbody>${foot}</table>` +
      blocks(s, first) +
      signatures(c),
  );
}

/** One run sheet for all `orders`; blocks are rendered with the first order. */
export function renderManifest(
  orders: ReceiptRecord[],
  seller: PrintSeller | null | undefined,
  settings?: StoredSettings | null,
): string {
  return manifestSheet(orders, seller, hydrateSettings('deliveryManifest', settings));
}
