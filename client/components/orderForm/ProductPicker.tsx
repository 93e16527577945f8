// "Add products": the shop's products from the service, searched as the user types; a tap hands
// the product on to be added or to the add dialog.
import { useState } from 'react';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { TextField } from '../ui/fields';
import { TillIcon } from '../catalog/icons';
import { activeVariants, productImage } from '../../services/money';
import { money2 } from '../../services/orders/format';
import type { Product } from '../../services/records';
import { useSearchedList } from './useSearchedList';
import { ensureOrderFormStyles } from './styles';

ensureOrderFormStyles();

export interface ProductPickerProps {
  open: boolean;
  /** A code lookup's results and the code as the search text. */
  preset?: { products: Product[]; search: string } | null;
  ask: (search: string | undefined) => Promise<Product[]>;
  onPick: (product: Product) => void;
  onClose: () => void;
}

export function ProductThumb({ src }: { src: string | null | undefined }) {
  return src ? (
    <img className="of-thumb" src={src} alt="" loading="lazy" />
  ) : (
    <span className="of-thumb" aria-hidden="true">
      <TillIcon name="box" size={20} />
    </span>
  );
}

function optionsText(product: Product): string {
  const n = activeVariants(product).length;
  return n === 0 ? '' : `${n} ${n === 1 ? 'option' : 'options'}`;
}

function PickerBody({ preset, ask, onPick }: Omit<ProductPickerProps, 'open' | 'onClose'>) {
  const [text, setText] = useState(preset?.search ?? '');
  const { rows, loading } = useSearchedList(true, text, ask, preset?.products ?? null);
  const searching = text.trim().length >= 2;
  return (
    <div className="of-fields">
      <TextField
        label="Search products"
        labelHidden
        type="search"
        placeholder="Search products..."
        value={text}
        onChange={setText}
      />
      <p className="of-pick-note">Tap a product to choose options</p>
      {rows.length === 0 ? (
        <p className="of-pick-note" role="status">
          {loading ? 'Loading products…' : searching ? 'No products found' : 'No products available'}
        </p>
      ) : (
        <ul className="of-pick" aria-label="Products">
          {rows.map((p) => (
            <li key={p._id}>
              <button type="button" onClick={() => onPick(p)}>
                <ProductThumb src={productImage(p)} />
                <span>
                  <span className="of-line-title">{p.title || 'Product'}</span>
                  {optionsText(p) ? <span className="of-muted"> · {optionsText(p)}</span> : null}
                </span>
                <span>{money2(p.price ?? 0)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function ProductPicker({ open, preset, ask, onPick, onClose }: ProductPickerProps) {
  return (
    <Dialog
      open={open}
      onOpenChange={(o) => !o && onClose()}
      title="Add products"
      footer={<Button onClick={onClose}>Done</Button>}
    >
      {open ? <PickerBody key={preset?.search ?? ''} preset={preset} ask={ask} onPick={onPick} /> : null}
    </Dialog>
  );
}
