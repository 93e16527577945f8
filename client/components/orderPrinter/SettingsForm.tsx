// The template editor's settings, in collapsible groups; every change hands back new settings.
import { useId } from 'react';
import { PRINT_FONTS, withField } from '../../services/orderPrinter';
import type { DocumentKey, TemplateSettings } from '../../services/templates';
import { BlockList } from './BlockList';
import { Choice, ColorInput, Group, RangeInput, TextInput, Toggle } from './fields';

export interface SettingsFormProps {
  docKey: DocumentKey;
  settings: TemplateSettings;
  onChange: (next: TemplateSettings) => void;
}

type Section = Exclude<keyof TemplateSettings, 'blocks'>;

export function SettingsForm({ docKey, settings: s, onChange }: SettingsFormProps) {
  const fontList = useId();
  const set =
    <S extends Section>(section: S) =>
    <F extends keyof NonNullable<TemplateSettings[S]>>(field: F) =>
    (value: NonNullable<TemplateSettings[S]>[F]) =>
      onChange(withField(s, section, field, value));
  const b = set('branding');
  const h = set('header');
  const c = set('customer');
  const li = set('line_items');
  const t = set('totals');
  const f = set('footer');
  const m = set('manifest');
  const onRoll = s.branding.paper_size === 'receipt';
  const manifest = s.manifest;

  return (
    <div className="op-types">
      <Group title="Colors" open>
        <ColorInput label="Accent color" value={s.branding.accent_color} onChange={b('accent_color')} />
        <ColorInput label="Text color" value={s.branding.text_color} onChange={b('text_color')} />
        <ColorInput label="Muted text" value={s.branding.muted_color} onChange={b('muted_color')} />
        <ColorInput label="Border" value={s.branding.border_color} onChange={b('border_color')} />
        <ColorInput
          label="Table header background"
          value={s.branding.table_header_bg}
          onChange={b('table_header_bg')}
        />
        <ColorInput label="Section background" value={s.branding.section_bg} onChange={b('section_bg')} />
      </Group>
      <Group title="Typography">
        <TextInput
          label="Font family"
          value={s.branding.font_family}
          onChange={b('font_family')}
          list={fontList}
          maxLength={80}
        />
        <datalist id={fontList}>
          {PRINT_FONTS.map((font) => (
            <option key={font} value={font} />
          ))}
        </datalist>
        <RangeInput
          label="Body text size"
          value={s.branding.body_size_px}
          min={10}
          max={16}
          onChange={b('body_size_px')}
        />
        <RangeInput
          label="Heading size"
          value={s.branding.heading_size_px}
          min={16}
          max={36}
          onChange={b('heading_size_px')}
        />
        <RangeInput
          label="Totals size"
          value={s.branding.totals_size_px}
          min={12}
          max={22}
          onChange={b('totals_size_px')}
        />
        <Choice
          label="Heading weight"
          value={s.branding.heading_weight}
          options={[
            { value: 'regular', label: 'Regular' },
            { value: 'semibold', label: 'Semibold' },
            { value: 'bold', label: 'Bold' },
          ]}
          onChange={b('heading_weight')}
        />
        <RangeInput
          label="Label letter-spacing"
          value={s.branding.label_letter_spacing_px}
          min={0}
          max={2}
          step={0.1}
          decimals={1}
          onChange={b('label_letter_spacing_px')}
        />
      </Group>
      <Group title="Paper & margins">
        <Choice
          label="Paper size"
          value={s.branding.paper_size}
          options={[
            { value: 'a4', label: 'A4' },
            { value: 'letter', label: 'US Letter' },
            { value: 'receipt', label: 'Receipt (80 mm)' },
          ]}
          onChange={b('paper_size')}
        />
        <RangeInput
          label="Page margin"
          value={s.branding.page_margin_mm}
          min={onRoll ? 3 : 8}
          max={onRoll ? 12 : 24}
          unit="mm"
          onChange={b('page_margin_mm')}
        />
      </Group>
      <Group title="Logo & store name">
        <Toggle label="Show store name" checked={s.header.show_store_name} onChange={h('show_store_name')} />
        <Toggle label="Show store logo" checked={s.branding.show_logo} onChange={b('show_logo')} />
        {s.branding.show_logo ? (
          <>
            <Choice
              label="Logo style"
              value={s.branding.logo_style}
              options={[
                { value: 'square', label: 'Square' },
                { value: 'horizontal', label: 'Horizontal' },
              ]}
              onChange={b('logo_style')}
            />
            <Choice
              label="Logo alignment"
              value={s.branding.logo_align}
              options={[
                { value: 'left', label: 'Left' },
                { value: 'center', label: 'Center' },
              ]}
              onChange={b('logo_align')}
            />
            <RangeInput
              label="Logo max width"
              value={s.branding.logo_max_width_px}
              min={40}
              max={320}
              step={4}
              onChange={b('logo_max_width_px')}
            />
            <RangeInput
              label="Logo max height"
              value={s.branding.logo_max_height_px}
              min={20}
              max={120}
              step={2}
              onChange={b('logo_max_height_px')}
            />
          </>
        ) : null}
      </Group>
      <Group title="Language">
        <Choice
          label="Document language"
          value={s.branding.language}
          options={[
            { value: 'en', label: 'English' },
            { value: 'sw', label: 'Kiswahili' },
          ]}
          onChange={b('language')}
        />
      </Group>
      <Group title="Header">
        <Choice
          label="Layout"
          value={s.header.layout}
          options={[
            { value: 'split', label: 'Split' },
            { value: 'stacked', label: 'Stacked' },
            { value: 'centered', label: 'Centered' },
          ]}
          onChange={h('layout')}
        />
        {s.header.layout === 'split' ? (
          <Choice
            label="Logo position"
            value={s.header.logo_position}
            options={[
              { value: 'left', label: 'Left' },
              { value: 'center', label: 'Center' },
              { value: 'right', label: 'Right' },
            ]}
            onChange={h('logo_position')}
          />
        ) : null}
        <TextInput
          label="Document title"
          value={s.header.document_title}
          placeholder="Invoice"
          onChange={h('document_title')}
          maxLength={80}
        />
        <RangeInput
          label="Title size"
          value={s.header.title_size_px}
          min={10}
          max={32}
          onChange={h('title_size_px')}
        />
        <TextInput
          label="Tagline (under store name)"
          value={s.header.tagline}
          placeholder="Quality goods since 2020"
          onChange={h('tagline')}
          maxLength={120}
        />
        <Toggle
          label="Show store address"
          checked={s.header.show_store_address}
          onChange={h('show_store_address')}
        />
        <Toggle
          label="Show email and phone"
          checked={s.header.show_store_contact}
          onChange={h('show_store_contact')}
        />
        <Toggle
          label="Show order number"
          checked={s.header.show_document_number}
          onChange={h('show_document_number')}
        />
        <Toggle label="Show date" checked={s.header.show_document_date} onChange={h('show_document_date')} />
        <Toggle
          label="Show payment status badge"
          checked={s.header.show_status_badge}
          onChange={h('show_status_badge')}
        />
      </Group>
      <Group title="Customer">
        <Toggle
          label="Show billing address"
          checked={s.customer.show_billing_address}
          onChange={c('show_billing_address')}
        />
        <Toggle
          label="Show shipping address"
          checked={s.customer.show_shipping_address}
          onChange={c('show_shipping_address')}
        />
        <Toggle label="Show email" checked={s.customer.show_email} onChange={c('show_email')} />
        <Toggle label="Show phone" checked={s.customer.show_phone} onChange={c('show_phone')} />
      </Group>
      <Group title="Line items">
        <Toggle
          label="Show product image"
          checked={s.line_items.show_product_image}
          onChange={li('show_product_image')}
        />
        <Toggle label="Show SKU column" checked={s.line_items.show_sku} onChange={li('show_sku')} />
        <Toggle label="Show variant name" checked={s.line_items.show_variant} onChange={li('show_variant')} />
        <Toggle
          label="Show line numbers"
          checked={s.line_items.show_line_number}
          onChange={li('show_line_number')}
        />
        <Toggle
          label="Show unit price"
          checked={s.line_items.show_unit_price}
          onChange={li('show_unit_price')}
        />
        <Toggle
          label="Show amount (unit × qty)"
          checked={s.line_items.show_amount}
          onChange={li('show_amount')}
        />
      </Group>
      <Group title="Totals">
        <Toggle label="Subtotal" checked={s.totals.show_subtotal} onChange={t('show_subtotal')} />
        <Toggle label="Discount" checked={s.totals.show_discount} onChange={t('show_discount')} />
        <Toggle label="Shipping" checked={s.totals.show_shipping} onChange={t('show_shipping')} />
        <Toggle
          label="Transaction fee"
          checked={s.totals.show_service_fee}
          onChange={t('show_service_fee')}
        />
        <Toggle label="Tax" checked={s.totals.show_tax} onChange={t('show_tax')} />
        <Toggle
          label="Payment method"
          checked={s.totals.show_payment_method}
          onChange={t('show_payment_method')}
        />
      </Group>
      {docKey === 'deliveryManifest' && manifest ? (
        <Group title="Run sheet" open>
          <TextInput
            label="Rider name"
            value={manifest.rider_name}
            placeholder="Blank prints a handwriting line"
            onChange={m('rider_name')}
            maxLength={80}
          />
          <TextInput
            label="Rider phone"
            value={manifest.rider_phone}
            placeholder="Blank prints a handwriting line"
            onChange={m('rider_phone')}
            maxLength={40}
          />
          <Toggle
            label="Phone column"
            checked={manifest.show_phone_column}
            onChange={m('show_phone_column')}
          />
          <Toggle
            label="Address column"
            checked={manifest.show_address_column}
            onChange={m('show_address_column')}
          />
          <Toggle
            label="COD cash-to-collect column"
            checked={manifest.show_cod_column}
            onChange={m('show_cod_column')}
          />
          <Toggle
            label="Delivery fee column"
            checked={manifest.show_delivery_fee_column}
            onChange={m('show_delivery_fee_column')}
          />
          <Toggle
            label="Items summary column"
            checked={manifest.show_items_column}
            onChange={m('show_items_column')}
          />
          <Toggle
            label="Customer signature column"
            checked={manifest.show_signature_column}
            onChange={m('show_signature_column')}
          />
        </Group>
      ) : null}
      <Group title="Custom blocks">
        <BlockList blocks={s.blocks} onChange={(blocks) => onChange({ ...s, blocks })} />
      </Group>
      {docKey === 'invoice' ? (
        <Group title="Invoice">
          <TextInput
            label="Payment terms"
            value={s.invoice?.payment_terms ?? ''}
            placeholder="Due on receipt"
            onChange={set('invoice')('payment_terms')}
            maxLength={120}
          />
        </Group>
      ) : null}
      {docKey === 'quotation' ? (
        <Group title="Quotation">
          <RangeInput
            label="Validity (days)"
            value={s.quotation?.validity_days ?? 14}
            min={1}
            max={365}
            unit="days"
            onChange={set('quotation')('validity_days')}
          />
        </Group>
      ) : null}
      {docKey !== 'deliveryManifest' ? (
        <Group title="Footer">
          <Toggle
            label="Show thank-you line"
            checked={s.footer.show_thank_you}
            onChange={f('show_thank_you')}
          />
          {s.footer.show_thank_you ? (
            <TextInput
              label="Thank-you message"
              rows={2}
              value={s.footer.thank_you_message}
              placeholder="Thank you for your business."
              onChange={f('thank_you_message')}
              maxLength={240}
            />
          ) : null}
          <Toggle
            label="Show help contact line"
            checked={s.footer.show_help_line}
            onChange={f('show_help_line')}
          />
        </Group>
      ) : null}
    </div>
  );
}
