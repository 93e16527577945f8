// The product form shared by the editor and the add screen.
import { useState } from 'react';
import { Badge, Card, Checkbox, Notice, Select, Switch, TextField } from '../../../../components';
import {
  channelSummary,
  descriptionText,
  discountPercent,
  SALES_CHANNELS,
  SAVED_CURRENCY,
  seoPreviewUrl,
  WEIGHT_UNITS,
  type ImageItem,
  type WeightUnit,
} from '../../../../services/products';
import { useStoreUrl } from '../../../../services/dashboard/storeUrl';
import type { ProductEditor } from '../lib/useProductEditor';
import { DescriptionEditor } from './DescriptionEditor';
import { InventoryCard } from './InventoryCard';
import { MediaCard } from './MediaCard';
import { OrganisationCard } from './OrganisationCard';
import { VariantsCard } from './VariantsCard';

export interface ProductFormViewProps {
  editor: ProductEditor;
  mode: 'edit' | 'add';
  productId?: string;
  onPickImages: (files: File[]) => void;
  pickErrors: string[];
}

const SEO_TITLE_MAX = 70;
const SEO_DESCRIPTION_MAX = 160;

export function ProductFormView({ editor, mode, productId, onPickImages, pickErrors }: ProductFormViewProps) {
  const { form, update } = editor;
  // Search engines list the product under the shop's own storefront, not the service's address.
  const storeUrl = useStoreUrl();
  const off = discountPercent(form.compareAt, form.price);
  const [seoOpen, setSeoOpen] = useState(form.seoTitle !== '' || form.seoDescription !== '');
  const on = form.channels.length;

  return (
    <div className="pe-grid">
      <div className="pe-col">
        <Card>
          <div className="pe-stack">
            <TextField
              label="Title"
              value={form.title}
              onChange={(title) => update({ title })}
              placeholder="Short sleeve t-shirt"
            />
            <DescriptionEditor value={form.description} onChange={(description) => update({ description })} />
          </div>
        </Card>

        <MediaCard
          images={form.images}
          onChange={(images: ImageItem[]) => update({ images })}
          onPick={onPickImages}
          busy={editor.saving}
        />
        {pickErrors.length > 0 ? <Notice tone="critical">{pickErrors.join(' ')}</Notice> : null}

        <Card title="Pricing">
          <div className="pe-stack">
            <div className="pe-row">
              <TextField
                label="Price"
                inputMode="decimal"
                prefix={SAVED_CURRENCY}
                value={form.price}
                onChange={(price) => update({ price })}
              />
              <TextField
                label="Compare-at price"
                inputMode="decimal"
                prefix={SAVED_CURRENCY}
                value={form.compareAt}
                onChange={(compareAt) => update({ compareAt })}
                suffix={off !== null ? <Badge tone="success">{`${off}% off`}</Badge> : undefined}
              />
              <TextField
                label="Cost per item"
                inputMode="decimal"
                prefix={SAVED_CURRENCY}
                value={form.costPrice}
                onChange={(costPrice) => update({ costPrice })}
              />
            </div>
            <Checkbox
              label="Tax inclusive"
              checked={form.taxInclusive}
              onChange={(taxInclusive) => update({ taxInclusive })}
            />
          </div>
        </Card>

        <InventoryCard
          form={form}
          update={update}
          mode={mode}
          locations={editor.locations}
          onLocationCreated={(l) => editor.setLocations((all) => [...all, l])}
        />

        <Card title="Shipping">
          <div className="pe-stack">
            <Switch
              label="This is a physical product"
              checked={form.physical}
              onChange={(physical) => update({ physical })}
            />
            <div className="pe-row">
              <TextField
                label="Weight"
                inputMode="decimal"
                value={form.weight}
                onChange={(weight) => update({ weight })}
              />
              <Select
                label="Weight unit"
                value={form.weightUnit}
                onChange={(u) => update({ weightUnit: u as WeightUnit })}
                options={WEIGHT_UNITS.map((u) => ({ value: u, label: u }))}
              />
            </div>
          </div>
        </Card>

        <VariantsCard form={form} update={update} mode={mode} />

        <Card
          title="Search engine listing"
          actions={
            <button
              type="button"
              className="pe-tile-btn"
              aria-expanded={seoOpen}
              onClick={() => setSeoOpen((v) => !v)}
            >
              {seoOpen ? 'Hide' : 'Edit'}
            </button>
          }
        >
          <div className="pe-stack">
            <div className="pe-seo-preview" aria-label="Search engine preview">
              <span className="pe-seo-title">{form.seoTitle || form.title || 'Product title'}</span>
              <span className="pe-seo-url">
                {seoPreviewUrl(storeUrl ? `https://${storeUrl}` : '', form.title)}
              </span>
              <span className="pe-hint">
                {form.seoDescription || descriptionText(form.description).slice(0, SEO_DESCRIPTION_MAX)}
              </span>
            </div>
            {seoOpen ? (
              <>
                <TextField
                  label="SEO title"
                  value={form.seoTitle}
                  onChange={(seoTitle) => update({ seoTitle })}
                  hint={`${form.seoTitle.length} of ${SEO_TITLE_MAX} characters used`}
                />
                <TextField
                  label="Meta description"
                  value={form.seoDescription}
                  onChange={(seoDescription) => update({ seoDescription })}
                  hint={`${form.seoDescription.length} of ${SEO_DESCRIPTION_MAX} characters used`}
                />
              </>
            ) : null}
          </div>
        </Card>
      </div>

      <div className="pe-col">
        <Card title="Status">
          <Select
            label="Status"
            labelHidden
            value={form.status}
            onChange={(status) => update({ status: status === 'active' ? 'active' : 'draft' })}
            options={[
              { value: 'active', label: 'Active' },
              { value: 'draft', label: 'Draft' },
            ]}
          />
        </Card>

        <Card title="Publishing" subtitle={channelSummary(on)}>
          <div className="pe-stack">
            {SALES_CHANNELS.map((c) => (
              <Switch
                key={c.key}
                label={c.label}
                checked={form.channels.includes(c.key)}
                onChange={(checked) =>
                  update({
                    channels: checked
                      ? SALES_CHANNELS.map((s) => s.key).filter(
                          (k) => k === c.key || form.channels.includes(k),
                        )
                      : form.channels.filter((k) => k !== c.key),
                  })
                }
              />
            ))}
          </div>
        </Card>

        <OrganisationCard
          form={form}
          update={update}
          tree={editor.tree}
          collections={editor.collections}
          onCollectionCreated={(c) => editor.setCollections((all) => [...all, c])}
          productId={productId}
        />
      </div>
    </div>
  );
}
