// The add dialog: one product's variants and quantity, in single or multi-select mode. The till and
// the order form both pick through it.
import { useState } from 'react';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { fmtMoney } from '../../services/money';
import type { Product, ProductVariant } from '../../services/records';
import {
  bankQuantity,
  chosenVariant,
  confirmButton,
  confirmLines,
  inStock,
  matchedVariant,
  openAddDialog,
  overStock,
  overStockQuestion,
  pickValue,
  QUANTITY_MAX_DIGITS,
  typedQuantity,
  setBank,
  setQuantity,
  tapTile,
  unitPriceLine,
  valueOutOfStock,
  type AddDialogState,
} from '../../services/till/addDialog';
import type { CartLine } from '../../services/till/cart';
import { TillIcon } from './icons';
import { ensureCatalogStyles } from './styles';

ensureCatalogStyles();

export interface AddDialogProps {
  product: Product;
  editing: CartLine | null;
  onConfirm: (lines: CartLine[], replaces: string | null) => void;
  onRemove: (key: string) => void;
  onClose: () => void;
  /** Where the focus goes on closing when the element that opened the dialog is gone. */
  returnFocusTo?: () => HTMLElement | null;
}

function stockText(v: ProductVariant, short: boolean): { text: string; tone: string } | null {
  if (typeof v.stock !== 'number') return null;
  if (v.stock <= 0) return { text: short ? 'Out' : 'Out of stock', tone: 'cat-red' };
  return { text: `${v.stock} left`, tone: v.stock <= 5 ? 'cat-amber' : 'cat-green' };
}

export function Stepper({
  value,
  min,
  onChange,
  label,
  draft,
  onEnter,
}: {
  value: number;
  min: number;
  onChange: (n: number) => void;
  label: string;
  /** The text being typed, held by the dialog so its button shows what will be added. */
  draft?: { text: string | null; set: (text: string | null) => void };
  /** Enter in the field, after the typed quantity is applied. */
  onEnter?: () => void;
}) {
  const [ownText, setOwnText] = useState<string | null>(null);
  const text = draft ? draft.text : ownText;
  const setText = draft ? draft.set : setOwnText;
  const apply = () => {
    if (text !== null) onChange(text === '' ? 1 : Number(text));
    setText(null);
  };
  return (
    <span className="cat-stepper">
      <button
        type="button"
        aria-label={value <= 1 && min === 0 ? `Remove ${label}` : `Fewer ${label}`}
        disabled={value <= min}
        onClick={() => onChange(value - 1)}
      >
        {value <= 1 && min === 0 ? <TillIcon name="bin" size={16} /> : '−'}
      </button>
      <input
        className="cat-input"
        inputMode="numeric"
        aria-label={`Quantity of ${label}`}
        maxLength={QUANTITY_MAX_DIGITS}
        value={text ?? String(value)}
        onChange={(e) => {
          const next = e.target.value.replace(/\D/g, '').slice(0, QUANTITY_MAX_DIGITS);
          setText(next);
          // A chosen variant's quantity counts as it is typed, so the button's total keeps up; 0 or an
          // empty field waits for the end of editing, so the entry is not dropped mid-edit.
          if (!draft && Number(next) >= 1) onChange(Number(next));
        }}
        // Typing replaces the shown quantity rather than adding digits to it.
        onFocus={(e) => e.currentTarget.select()}
        onBlur={apply}
        onKeyDown={(e) => {
          if (e.key !== 'Enter') return;
          e.preventDefault();
          apply();
          onEnter?.();
        }}
      />
      <button type="button" aria-label={`More ${label}`} onClick={() => onChange(value + 1)}>
        +
      </button>
    </span>
  );
}

export function AddDialog({ product, editing, onConfirm, onRemove, onClose, returnFocusTo }: AddDialogProps) {
  const [state, setD] = useState<AddDialogState>(() => openAddDialog(product, editing));
  // The quantity being typed counts at once, so the button always says what will be added.
  const [qtyText, setQtyText] = useState<string | null>(null);
  const d = qtyText === null ? state : setQuantity(state, typedQuantity(qtyText));
  const [asking, setAsking] = useState<string | null>(null);
  const matched = matchedVariant(d);
  const button = confirmButton(d);
  const nameOf = (id: string) => d.variants.find((v) => v._id === id)?.name ?? '';

  const write = () => {
    const { lines, replaces } = confirmLines(d);
    if (lines.length) onConfirm(lines, replaces);
    onClose();
  };
  const confirm = () => {
    if (button.disabled) return;
    const over = overStock(d);
    if (over.length) setAsking(overStockQuestion(over));
    else write();
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title={product.title ?? 'Product'}
      description={unitPriceLine(d)}
      returnFocusTo={returnFocusTo}
      footer={
        asking ? (
          <>
            <p className="cat-ask" role="alert">
              {asking}
            </p>
            <Button variant="secondary" onClick={() => setAsking(null)}>
              Change quantity
            </Button>
            <Button onClick={write}>Add anyway</Button>
          </>
        ) : (
          <>
            {editing ? (
              <Button
                variant="destructive"
                onClick={() => {
                  onRemove(editing.key);
                  onClose();
                }}
              >
                Remove
              </Button>
            ) : null}
            <Button disabled={button.disabled} onClick={confirm}>
              {button.label}
            </Button>
          </>
        )
      }
    >
      <div className="cat-stack">
        {d.matrix
          ? d.matrix.axes.map((axis, i) => (
              <div key={axis.name} className="cat-stack" style={{ gap: 6 }}>
                <span className="cat-label">{`${axis.name.toUpperCase()}  ·  ${d.selection[i] ?? ''}`}</span>
                <div className="cat-filters" role="group" aria-label={axis.name}>
                  {axis.values.map((value) => (
                    <button
                      key={value}
                      type="button"
                      className="cat-chip"
                      aria-pressed={d.selection[i] === value}
                      data-out={valueOutOfStock(d, i, value)}
                      onClick={() => setD((s) => pickValue(s, i, value))}
                    >
                      {value}
                    </button>
                  ))}
                </div>
              </div>
            ))
          : null}
        {d.matrix && matched ? (
          <div className="cat-match">
            <div>
              <div style={{ fontWeight: 700 }}>{matched.name}</div>
              <div>
                {fmtMoney(matched.price ?? product.price ?? 0)}{' '}
                {stockText(matched, false) ? (
                  <span className={stockText(matched, false)?.tone}>{stockText(matched, false)?.text}</span>
                ) : null}
              </div>
            </div>
            {d.mode === 'multi' ? (
              d.bank.some((e) => e.variantId === matched._id) ? (
                <Stepper
                  label={matched.name ?? ''}
                  min={0}
                  value={d.bank.find((e) => e.variantId === matched._id)?.quantity ?? 0}
                  onChange={(n) => setD((s) => setBank(s, matched._id ?? '', n))}
                />
              ) : (
                <Button
                  variant="secondary"
                  disabled={!inStock(matched)}
                  onClick={() => setD((s) => setBank(s, matched._id ?? '', 1))}
                >
                  Add
                </Button>
              )
            ) : null}
          </div>
        ) : null}
        {d.matrix && d.mode === 'multi' && d.bank.length ? (
          <div className="cat-stack" style={{ gap: 6 }}>
            <span className="cat-label">{`SELECTED  ·  ${bankQuantity(d)}`}</span>
            <div className="cat-bank">
              {d.bank.map((e) => (
                <span key={e.variantId} className="cat-bank-chip">
                  <button
                    type="button"
                    onClick={() =>
                      setD((s) => ({ ...s, selection: s.matrix?.parts[e.variantId] ?? s.selection }))
                    }
                  >
                    {`${e.quantity} × ${nameOf(e.variantId)}`}
                  </button>
                  <button
                    type="button"
                    aria-label={`Remove ${nameOf(e.variantId)}`}
                    onClick={() => setD((s) => setBank(s, e.variantId, 0))}
                  >
                    ×
                  </button>
                </span>
              ))}
            </div>
          </div>
        ) : null}
        {!d.matrix && d.variants.length ? (
          <div className="cat-stack" style={{ gap: 6 }}>
            <span className="cat-label">
              {`${d.variants.length} OPTIONS${d.mode === 'multi' ? '  ·  SELECT ONE OR MORE' : ''}`}
            </span>
            <div className="cat-variant-tiles">
              {d.variants.map((v) => {
                const stock = stockText(v, true);
                const entry = d.bank.find((e) => e.variantId === v._id);
                const selected = d.mode === 'multi' ? !!entry : chosenVariant(d)?._id === v._id;
                return (
                  <div key={v._id} className="cat-stack" style={{ gap: 4 }}>
                    <button
                      type="button"
                      className="cat-variant-tile"
                      aria-pressed={selected}
                      disabled={!inStock(v)}
                      onClick={() => setD((s) => tapTile(s, v._id ?? ''))}
                    >
                      <strong>{v.name}</strong>
                      <span>{fmtMoney(v.price ?? product.price ?? 0)}</span>
                      {stock ? <span className={stock.tone}>{stock.text}</span> : null}
                    </button>
                    {entry ? (
                      <Stepper
                        label={v.name ?? ''}
                        min={0}
                        value={entry.quantity}
                        onChange={(n) => setD((s) => setBank(s, v._id ?? '', n))}
                      />
                    ) : null}
                  </div>
                );
              })}
            </div>
          </div>
        ) : null}
        {d.mode === 'single' ? (
          <div className="cat-stack" style={{ gap: 6 }}>
            <span className="cat-label">QUANTITY</span>
            <Stepper
              label={product.title ?? 'items'}
              min={1}
              value={d.quantity}
              onChange={(n) => setD((s) => setQuantity(s, n))}
              draft={{ text: qtyText, set: setQtyText }}
              onEnter={confirm}
            />
          </div>
        ) : null}
      </div>
    </Dialog>
  );
}
