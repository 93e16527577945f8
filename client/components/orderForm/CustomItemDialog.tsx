// "Add custom item": a line keyed in by hand, for work or goods that are not in the catalogue.
import { useState } from 'react';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { TextField } from '../ui/fields';
import { sanitizeDecimal } from '../ui/fieldText';
import { customItemLine, type CustomItem, type FormLine } from '../../services/orderForm/form';

const EMPTY: CustomItem = { name: '', price: '', quantity: '1' };

export function CustomItemDialog({
  open,
  onAdd,
  onClose,
}: {
  open: boolean;
  onAdd: (line: FormLine) => void;
  onClose: () => void;
}) {
  const [item, setItem] = useState(EMPTY);
  const close = () => {
    setItem(EMPTY);
    onClose();
  };
  const add = () => {
    const line = customItemLine(item, Date.now());
    if (!line) return;
    onAdd(line);
    close();
  };
  return (
    <Dialog
      open={open}
      onOpenChange={(o) => !o && close()}
      title="Add custom item"
      footer={
        <>
          <Button variant="secondary" onClick={close}>
            Cancel
          </Button>
          <Button onClick={add}>Add item</Button>
        </>
      }
    >
      <form
        className="of-fields"
        onSubmit={(e) => {
          e.preventDefault();
          add();
        }}
      >
        <TextField
          label="Item name"
          placeholder="e.g. Custom engraving"
          value={item.name}
          onChange={(name) => setItem((s) => ({ ...s, name }))}
        />
        <div className="of-pair">
          <TextField
            label="Price"
            prefix="KES"
            placeholder="0.00"
            inputMode="decimal"
            value={item.price}
            onChange={(v) => setItem((s) => ({ ...s, price: sanitizeDecimal(v, 2) }))}
          />
          <TextField
            label="Quantity"
            inputMode="numeric"
            value={item.quantity}
            onChange={(v) => setItem((s) => ({ ...s, quantity: sanitizeDecimal(v, 0) }))}
          />
        </div>
        <button type="submit" hidden />
      </form>
    </Dialog>
  );
}
