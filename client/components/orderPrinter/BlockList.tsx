// The template's custom blocks: add one of each library kind, edit, reorder-free removal.
import { useState } from 'react';
import { mediaAPI } from '../../services/api/storage';
import { addKeyValueRow, blockTitle, canAddNote, MAX_KEY_VALUE_ROWS } from '../../services/orderPrinter';
import { BLOCK_LIBRARY, makeBlock, type TemplateBlock } from '../../services/templates';
import { Button } from '../ui/Button';
import { Choice, RangeInput, TextInput, Toggle } from './fields';

const ALIGN = [
  { value: 'left', label: 'Left' },
  { value: 'center', label: 'Center' },
  { value: 'right', label: 'Right' },
] as const;

function mediaUrl(reply: unknown): string {
  const r = (typeof reply === 'object' && reply !== null ? reply : {}) as Record<string, unknown>;
  const url = r.blob_url ?? r.url;
  return typeof url === 'string' ? url : '';
}

function ImageUpload({
  block,
  onChange,
}: {
  block: Extract<TemplateBlock, { kind: 'image' }>;
  onChange: (b: TemplateBlock) => void;
}) {
  const [state, setState] = useState<'idle' | 'busy' | 'failed'>('idle');
  return (
    <div className="op-field">
      <label>
        Image
        <input
          type="file"
          accept="image/*"
          disabled={state === 'busy'}
          onChange={(e) => {
            const file = e.target.files?.[0];
            if (!file) return;
            setState('busy');
            mediaAPI
              .upload(file, block.alt)
              .then((reply) => {
                const url = mediaUrl(reply);
                if (!url) throw new Error('The upload returned no address');
                onChange({ ...block, url });
                setState('idle');
              })
              .catch((err: unknown) => {
                console.error('Image upload failed', err);
                setState('failed');
              });
          }}
        />
      </label>
      {state === 'busy' ? <span className="op-muted">Uploading…</span> : null}
      {state === 'failed' ? (
        <span className="op-error" role="alert">
          The image could not be uploaded. Try again.
        </span>
      ) : null}
    </div>
  );
}

function BlockFields({ block, onChange }: { block: TemplateBlock; onChange: (b: TemplateBlock) => void }) {
  switch (block.kind) {
    case 'note':
    case 'terms':
      return (
        <>
          <TextInput
            label="Title"
            value={block.title}
            onChange={(title) => onChange({ ...block, title })}
            maxLength={120}
          />
          <TextInput
            label="Body"
            rows={3}
            value={block.body}
            onChange={(body) => onChange({ ...block, body })}
            maxLength={4000}
          />
        </>
      );
    case 'bank_details':
      return (
        <>
          <TextInput
            label="Title"
            value={block.title}
            onChange={(title) => onChange({ ...block, title })}
            maxLength={120}
          />
          <TextInput
            label="Bank name"
            value={block.bank_name}
            onChange={(v) => onChange({ ...block, bank_name: v })}
            maxLength={120}
          />
          <TextInput
            label="Account name"
            value={block.account_name}
            onChange={(v) => onChange({ ...block, account_name: v })}
            maxLength={120}
          />
          <TextInput
            label="Account number"
            value={block.account_number}
            onChange={(v) => onChange({ ...block, account_number: v })}
            maxLength={60}
          />
          <TextInput
            label="Branch (optional)"
            value={block.branch}
            onChange={(v) => onChange({ ...block, branch: v })}
            maxLength={120}
          />
          <TextInput
            label="SWIFT / BIC (optional)"
            value={block.swift}
            onChange={(v) => onChange({ ...block, swift: v })}
            maxLength={20}
          />
        </>
      );
    case 'signature':
      return (
        <>
          <TextInput
            label="Label"
            value={block.label}
            onChange={(label) => onChange({ ...block, label })}
            maxLength={80}
          />
          <Toggle
            label="Include signature line"
            checked={block.show_line}
            onChange={(v) => onChange({ ...block, show_line: v })}
          />
        </>
      );
    case 'image':
      return (
        <>
          <ImageUpload block={block} onChange={onChange} />
          <TextInput
            label="Alt text"
            value={block.alt}
            placeholder="Describes the image for screen readers"
            onChange={(alt) => onChange({ ...block, alt })}
            maxLength={160}
          />
          <Choice
            label="Width"
            value={block.width}
            options={[
              { value: 'small', label: 'Small' },
              { value: 'medium', label: 'Medium' },
              { value: 'full', label: 'Full' },
            ]}
            onChange={(width) => onChange({ ...block, width })}
          />
          <Choice
            label="Alignment"
            value={block.align}
            options={ALIGN}
            onChange={(align) => onChange({ ...block, align })}
          />
        </>
      );
    case 'qr':
      return (
        <>
          <TextInput
            label="URL or text"
            rows={2}
            value={block.content}
            onChange={(content) => onChange({ ...block, content })}
            maxLength={500}
          />
          <Choice
            label="Size"
            value={block.size}
            options={[
              { value: 'small', label: 'Small' },
              { value: 'medium', label: 'Medium' },
              { value: 'large', label: 'Large' },
            ]}
            onChange={(size) => onChange({ ...block, size })}
          />
          <TextInput
            label="Caption"
            value={block.caption}
            placeholder="Scan to track your order"
            onChange={(caption) => onChange({ ...block, caption })}
            maxLength={120}
          />
          <Choice
            label="Alignment"
            value={block.align}
            options={ALIGN}
            onChange={(align) => onChange({ ...block, align })}
          />
        </>
      );
    case 'spacer':
      return (
        <RangeInput
          label="Height"
          value={block.height_px}
          min={4}
          max={96}
          step={2}
          onChange={(v) => onChange({ ...block, height_px: v })}
        />
      );
    case 'two_column':
      return (
        <>
          <TextInput
            label="Left title"
            value={block.left_title}
            onChange={(v) => onChange({ ...block, left_title: v })}
            maxLength={120}
          />
          <TextInput
            label="Left body"
            rows={3}
            value={block.left_body}
            onChange={(v) => onChange({ ...block, left_body: v })}
            maxLength={2000}
          />
          <TextInput
            label="Right title"
            value={block.right_title}
            onChange={(v) => onChange({ ...block, right_title: v })}
            maxLength={120}
          />
          <TextInput
            label="Right body"
            rows={3}
            value={block.right_body}
            onChange={(v) => onChange({ ...block, right_body: v })}
            maxLength={2000}
          />
        </>
      );
    case 'key_value':
      return (
        <>
          <TextInput
            label="Title"
            value={block.title}
            onChange={(title) => onChange({ ...block, title })}
            maxLength={120}
          />
          {block.rows.map((row, i) => (
            <div key={i} className="op-inline" style={{ alignItems: 'flex-end', flexWrap: 'nowrap' }}>
              <TextInput
                label="Label"
                value={row.key}
                placeholder="VAT number"
                onChange={(key) =>
                  onChange({ ...block, rows: block.rows.map((r, j) => (j === i ? { ...r, key } : r)) })
                }
                maxLength={80}
              />
              <TextInput
                label="Value"
                value={row.value}
                onChange={(value) =>
                  onChange({ ...block, rows: block.rows.map((r, j) => (j === i ? { ...r, value } : r)) })
                }
                maxLength={200}
              />
              <Button
                variant="plain"
                size="sm"
                aria-label={`Remove row ${i + 1}`}
                onClick={() => onChange({ ...block, rows: block.rows.filter((_, j) => j !== i) })}
              >
                ×
              </Button>
            </div>
          ))}
          {block.rows.length < MAX_KEY_VALUE_ROWS ? (
            <div>
              <Button
                variant="secondary"
                size="sm"
                onClick={() => onChange({ ...block, rows: addKeyValueRow(block.rows) })}
              >
                Add row
              </Button>
            </div>
          ) : null}
        </>
      );
    case 'etims':
      return (
        <>
          <TextInput
            label="Section title"
            value={block.title}
            onChange={(title) => onChange({ ...block, title })}
            maxLength={120}
          />
          <Toggle
            label="Show QR code"
            checked={block.show_qr}
            onChange={(v) => onChange({ ...block, show_qr: v })}
          />
          <Toggle
            label="Show CU serial number"
            checked={block.show_cu_number}
            onChange={(v) => onChange({ ...block, show_cu_number: v })}
          />
          <Toggle
            label="Show KRA invoice number"
            checked={block.show_invoice_number}
            onChange={(v) => onChange({ ...block, show_invoice_number: v })}
          />
          <Toggle
            label="Show verify link"
            checked={block.show_verify_link}
            onChange={(v) => onChange({ ...block, show_verify_link: v })}
          />
        </>
      );
  }
}

export function BlockList({
  blocks,
  onChange,
}: {
  blocks: TemplateBlock[];
  onChange: (blocks: TemplateBlock[]) => void;
}) {
  return (
    <>
      <div className="op-field">
        <span id="op-add-block">Add a block</span>
        <div className="op-chips" role="group" aria-labelledby="op-add-block">
          {BLOCK_LIBRARY.map((entry) => (
            <button
              key={entry.kind}
              type="button"
              className="op-chip"
              title={entry.hint}
              onClick={() => onChange([...blocks, makeBlock(entry.kind)])}
            >
              <span aria-hidden="true">+</span>
              {entry.label}
            </button>
          ))}
        </div>
      </div>
      {blocks.map((block) => (
        <div key={block.id} className="op-block">
          <div className="op-block-head">
            <span>{blockTitle(block)}</span>
            <Button
              variant="plain"
              size="sm"
              aria-label={`Remove ${blockTitle(block)}`}
              onClick={() => onChange(blocks.filter((b) => b.id !== block.id))}
            >
              Remove
            </Button>
          </div>
          <BlockFields
            block={block}
            onChange={(next) => onChange(blocks.map((b) => (b.id === block.id ? next : b)))}
          />
        </div>
      ))}
      {canAddNote(blocks) ? (
        <div>
          <Button variant="secondary" size="sm" onClick={() => onChange([...blocks, makeBlock('note')])}>
            Add note
          </Button>
        </div>
      ) : null}
    </>
  );
}
