// The price-list editor, for a new list and a stored one. It has no save button of its own: the
// shell's unsaved-changes bar saves or discards.
import { useState } from 'react';
import { Button, Card, Notice, SkeletonText, Switch, TextField } from '../../../../components';
import { StockHeader } from '../../../../components/stock';
import { addRules, addTag, buyerLabel, digitsOnly, type RuleForm } from '../../../../services/inventory';
import { BuyerSearch } from './BuyerSearch';
import { ProductsDialog } from './ProductsDialog';
import { usePriceListEditor } from '../lib/usePriceListEditor';

const kes = (n: number) => Math.round(n).toLocaleString('en-KE');

export function PriceListEditor({ id }: { id: string | null }) {
  const editor = usePriceListEditor(id);
  const { form, update } = editor;
  const [adding, setAdding] = useState(false);
  const [tag, setTag] = useState('');
  const title = id ? form?.name || 'Price list' : 'New price list';

  if (!form)
    return (
      <div className="st-screen td-root" aria-busy="true">
        <StockHeader back={{ to: '/price-lists', label: 'Price lists' }} title="Price list" />
        <Card>
          <SkeletonText lines={6} />
        </Card>
      </div>
    );

  const setRule = (index: number, patch: Partial<RuleForm>) =>
    update({ rules: form.rules.map((r, i) => (i === index ? { ...r, ...patch } : r)) });

  return (
    <div className="st-screen td-root">
      <StockHeader
        back={{ to: '/price-lists', label: 'Price lists' }}
        title={title}
        subtitle={editor.dirty ? 'Save or discard your changes in the bar at the top.' : undefined}
      />
      {editor.error ? <Notice tone="critical">{editor.error}</Notice> : null}
      <div className="st-stack">
        <Card title="Settings">
          <div className="st-stack">
            <TextField label="Name" value={form.name} onChange={(name) => update({ name })} />
            <Switch label="Active" checked={form.isActive} onChange={(isActive) => update({ isActive })} />
            <TextField
              label="Start date (optional)"
              type="date"
              value={form.validFrom}
              onChange={(validFrom) => update({ validFrom })}
            />
            <TextField
              label="End date (optional)"
              type="date"
              value={form.validTo}
              onChange={(validTo) => update({ validTo })}
            />
          </div>
        </Card>
        <Card
          title="Product rules"
          actions={
            <Button variant="secondary" size="sm" onClick={() => setAdding(true)}>
              Add products
            </Button>
          }
        >
          {form.rules.length === 0 ? (
            <p className="st-hint">No rules yet. Add products to set their discount or fixed price.</p>
          ) : (
            <ul className="st-lines" aria-label="Product rules">
              {form.rules.map((r, i) => {
                const base = r.basePrice ?? editor.prices.get(r.product_id) ?? null;
                const percent = r.adjustment_type === 'percentage_discount';
                return (
                  <li key={`${r.product_id}-${i}`} className="st-rule">
                    <span className="st-line-main">
                      <strong>{r.product_title}</strong>
                      <span className="st-sub">Base KES {base === null ? '—' : kes(base)}</span>
                    </span>
                    <span className="st-seg" role="group" aria-label={`Rule type for ${r.product_title}`}>
                      <button
                        type="button"
                        aria-pressed={percent}
                        onClick={() => setRule(i, { adjustment_type: 'percentage_discount' })}
                      >
                        %
                      </button>
                      <button
                        type="button"
                        aria-pressed={!percent}
                        onClick={() => setRule(i, { adjustment_type: 'fixed_override' })}
                      >
                        Fixed
                      </button>
                    </span>
                    <TextField
                      label={percent ? 'Discount %' : 'Price (KES)'}
                      inputMode="numeric"
                      aria-label={`${percent ? 'Discount %' : 'Price (KES)'} for ${r.product_title}`}
                      value={r.value}
                      onChange={(v) => setRule(i, { value: digitsOnly(v) })}
                    />
                    <TextField
                      label="Min. Qty"
                      inputMode="numeric"
                      aria-label={`Min. Qty for ${r.product_title}`}
                      value={r.minQuantity}
                      onChange={(v) => setRule(i, { minQuantity: digitsOnly(v) })}
                    />
                    <Button
                      variant="plain"
                      size="sm"
                      aria-label={`Remove rule for ${r.product_title}`}
                      onClick={() => update({ rules: form.rules.filter((_, j) => j !== i) })}
                    >
                      Remove
                    </Button>
                  </li>
                );
              })}
            </ul>
          )}
        </Card>
        <Card title="Customer targeting">
          <div className="st-stack">
            <div>
              <TextField
                label="Customer tags"
                hint="Press Enter to add a tag."
                value={tag}
                onChange={setTag}
                onKeyDown={(e) => {
                  if (e.key !== 'Enter') return;
                  e.preventDefault();
                  update({ tags: addTag(form.tags, tag) });
                  setTag('');
                }}
              />
              {form.tags.length > 0 ? (
                <ul className="st-tags" aria-label="Tags">
                  {form.tags.map((t) => (
                    <li key={t} className="st-tag">
                      {t}
                      <button
                        type="button"
                        aria-label={`Remove tag ${t}`}
                        onClick={() => update({ tags: form.tags.filter((x) => x !== t) })}
                      >
                        ×
                      </button>
                    </li>
                  ))}
                </ul>
              ) : null}
            </div>
            <div>
              <BuyerSearch
                chosen={form.buyers}
                onChoose={(a) => {
                  editor.rememberAccount(a);
                  update({ buyers: [...form.buyers, a.id] });
                }}
              />
              {form.buyers.length > 0 ? (
                <ul className="st-tags" aria-label="Chosen accounts">
                  {form.buyers.map((b) => (
                    <li key={b} className="st-tag">
                      {buyerLabel(b, editor.accounts)}
                      <button
                        type="button"
                        aria-label={`Remove ${buyerLabel(b, editor.accounts)}`}
                        onClick={() => update({ buyers: form.buyers.filter((x) => x !== b) })}
                      >
                        ×
                      </button>
                    </li>
                  ))}
                </ul>
              ) : null}
            </div>
          </div>
        </Card>
      </div>
      <ProductsDialog
        open={adding}
        onOpenChange={setAdding}
        onAdd={(products) => update({ rules: addRules(form.rules, products) })}
      />
    </div>
  );
}
