// The invoice's own lines: description, quantity, rate and the amount they make.
import { Button, IconButton } from '../../../../../components';
import { fmtNumber, lineAmount, numberText, type DraftLine } from '../../../../../services/invoices';

export function LinesEditor({
  lines,
  disabled,
  onChange,
  onAdd,
  onRemove,
}: {
  lines: readonly DraftLine[];
  disabled: boolean;
  onChange: (key: string, change: Partial<DraftLine>) => void;
  onAdd: () => void;
  onRemove: (key: string) => void;
}) {
  return (
    <section className="iv-section" aria-label="Items">
      <table className="iv-lines iv-edit">
        <thead>
          <tr>
            <th scope="col">ITEM</th>
            <th scope="col">QTY</th>
            <th scope="col">RATE</th>
            <th scope="col" className="iv-num">
              AMOUNT
            </th>
            <th scope="col">
              <span className="td-visually-hidden">Remove</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {lines.map((line, i) => {
            const amount = lineAmount(line);
            return (
              <tr key={line.key}>
                <td className="iv-desc">
                  <input
                    aria-label={`Line ${i + 1} description`}
                    placeholder="Item or service"
                    value={line.description}
                    disabled={disabled}
                    onChange={(e) => onChange(line.key, { description: e.target.value })}
                  />
                </td>
                <td className="iv-qty" data-label="QTY">
                  <input
                    aria-label={`Line ${i + 1} quantity`}
                    inputMode="decimal"
                    value={line.quantity}
                    disabled={disabled}
                    onChange={(e) => onChange(line.key, { quantity: numberText(e.target.value) })}
                  />
                </td>
                <td className="iv-rate" data-label="RATE">
                  <input
                    aria-label={`Line ${i + 1} rate`}
                    inputMode="decimal"
                    placeholder="0"
                    value={line.unitPrice}
                    disabled={disabled}
                    onChange={(e) => onChange(line.key, { unitPrice: numberText(e.target.value) })}
                  />
                </td>
                <td className="iv-num" aria-label={`Line ${i + 1} amount`}>
                  {amount > 0 ? fmtNumber(amount) : '—'}
                </td>
                <td>
                  <IconButton
                    label={`Remove line ${i + 1}`}
                    disabled={disabled || lines.length <= 1}
                    onClick={() => onRemove(line.key)}
                  >
                    ×
                  </IconButton>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <div>
        <Button variant="secondary" size="sm" disabled={disabled} onClick={onAdd}>
          Add line
        </Button>
      </div>
    </section>
  );
}
