// The order's lines: quantity, line discount and removal, with each line's total.
import { money2 } from '../../services/orders/format';
import { lineDiscount, lineGross, type FormAction, type FormLine } from '../../services/orderForm/form';
import { Stepper } from '../catalog/AddDialog';
import { ProductThumb } from './ProductPicker';
import { DiscountEditor } from './DiscountEditor';

function Line({ line, dispatch }: { line: FormLine; dispatch: (a: FormAction) => void }) {
  const gross = lineGross(line);
  const off = lineDiscount(line);
  const name = line.variant ? `${line.title} ${line.variant}` : line.title;
  return (
    <li className="of-line" aria-label={name}>
      <ProductThumb src={line.image} />
      <div>
        <div className="of-line-title">{line.title}</div>
        <div className="of-muted">
          {line.variant ? `${line.variant} · ` : ''}
          {money2(line.price)}
        </div>
      </div>
      <div className="of-line-total">
        {off > 0 ? <s>{money2(gross)}</s> : null}
        {money2(gross - off)}
      </div>
      <div className="of-line-controls">
        <Stepper
          label={name}
          min={0}
          value={line.quantity}
          onChange={(quantity) => dispatch({ type: 'quantity', key: line.key, quantity })}
        />
        {line.discOpen ? (
          <DiscountEditor
            label={`Discount on ${name}`}
            mode={line.discType}
            text={line.discText}
            reduction={off}
            onMode={(discType) => dispatch({ type: 'lineDiscount', key: line.key, patch: { discType } })}
            onText={(discText) => dispatch({ type: 'lineDiscount', key: line.key, patch: { discText } })}
            onRemove={() => dispatch({ type: 'lineDiscount', key: line.key, patch: { discOpen: false } })}
          />
        ) : (
          <button
            type="button"
            className="of-link"
            onClick={() => dispatch({ type: 'lineDiscount', key: line.key, patch: { discOpen: true } })}
          >
            Add discount
          </button>
        )}
        <button
          type="button"
          className="of-link"
          aria-label={`Remove ${name}`}
          onClick={() => dispatch({ type: 'remove', key: line.key })}
        >
          ✕
        </button>
      </div>
    </li>
  );
}

export function OrderLines({ lines, dispatch }: { lines: FormLine[]; dispatch: (a: FormAction) => void }) {
  if (lines.length === 0)
    return <p className="of-empty">Add products to this order using the buttons above.</p>;
  return (
    <ul className="of-lines" aria-label="Order lines">
      {lines.map((l) => (
        <Line key={l.key} line={l} dispatch={dispatch} />
      ))}
    </ul>
  );
}
