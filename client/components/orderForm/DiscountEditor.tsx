// A discount typed as an amount or a percentage, with the reduction it makes.
import type { DiscType } from '../../services/orderForm/form';
import { money2 } from '../../services/orders/format';

export function DiscountEditor({
  label,
  mode,
  text,
  reduction,
  onMode,
  onText,
  onRemove,
}: {
  label: string;
  mode: DiscType;
  text: string;
  reduction: number;
  onMode: (mode: DiscType) => void;
  onText: (text: string) => void;
  onRemove: () => void;
}) {
  return (
    <span className="of-disc" role="group" aria-label={label}>
      <span className="of-toggle">
        <button type="button" aria-pressed={mode === 'amount'} onClick={() => onMode('amount')}>
          KES
        </button>
        <button type="button" aria-pressed={mode === 'percent'} onClick={() => onMode('percent')}>
          %
        </button>
      </span>
      <input
        inputMode="decimal"
        aria-label={`${label} ${mode === 'percent' ? 'percentage' : 'amount'}`}
        placeholder="0"
        value={text}
        onChange={(e) => onText(e.target.value)}
      />
      <span className="of-muted">{`−${money2(reduction)}`}</span>
      <button type="button" className="of-link" onClick={onRemove}>
        Remove
      </button>
    </span>
  );
}
