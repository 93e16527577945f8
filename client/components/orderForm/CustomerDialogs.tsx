// Choosing the order's customer from the customer book, or entering a new one for this order only.
import { useState } from 'react';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { TextField } from '../ui/fields';
import type { Customer } from '../../services/records';
import { customerPrefillOf } from '../../services/orderForm/prefill';
import { cleanPinText, type FormAddress, type FormCustomer } from '../../services/orderForm/form';

/** What choosing or entering a customer sets; a PIN or an address left out keeps the form's own. */
export interface CustomerChoice {
  customer: FormCustomer;
  kraPin?: string;
  address?: FormAddress;
}
import { useSearchedList } from './useSearchedList';
import { ensureOrderFormStyles } from './styles';

ensureOrderFormStyles();

function ordersText(n: unknown): string {
  return typeof n === 'number' ? ` · ${n} ${n === 1 ? 'order' : 'orders'}` : '';
}

function SelectBody({
  ask,
  onSelect,
  onNew,
}: {
  ask: (search: string | undefined) => Promise<Customer[]>;
  onSelect: (c: Customer) => void;
  onNew: () => void;
}) {
  const [text, setText] = useState('');
  const [marked, setMarked] = useState<Customer | null>(null);
  const { rows, loading } = useSearchedList(true, text, ask);
  return (
    <div className="of-fields">
      <TextField
        label="Search customers"
        labelHidden
        type="search"
        placeholder="Search customers..."
        value={text}
        onChange={setText}
      />
      {rows.length === 0 ? (
        <p className="of-pick-note" role="status">
          {loading ? 'Loading customers…' : 'No customers found'}
        </p>
      ) : (
        <ul className="of-pick" aria-label="Customers">
          {rows.map((c) => (
            <li key={c._id}>
              <button
                type="button"
                aria-pressed={marked?._id === c._id}
                onClick={() => setMarked((m) => (m?._id === c._id ? null : c))}
              >
                <span className="of-thumb" aria-hidden="true">
                  {(c.first_name || c.email || '?').slice(0, 1).toUpperCase()}
                </span>
                <span>
                  <span className="of-line-title">
                    {`${c.first_name ?? ''} ${c.last_name ?? ''}`.trim() || '—'}
                  </span>
                  <span className="of-muted" style={{ display: 'block' }}>
                    {(c.email ?? '') + ordersText(c.total_orders)}
                  </span>
                </span>
                <span />
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="of-row">
        <button type="button" className="of-link" onClick={onNew}>
          + Create new customer
        </button>
        <Button disabled={!marked} onClick={() => marked && onSelect(marked)}>
          Select
        </Button>
      </div>
    </div>
  );
}

export function SelectCustomerDialog({
  open,
  ask,
  onApply,
  onNew,
  onClose,
}: {
  open: boolean;
  ask: (search: string | undefined) => Promise<Customer[]>;
  onApply: (choice: CustomerChoice) => void;
  onNew: () => void;
  onClose: () => void;
}) {
  return (
    <Dialog open={open} onOpenChange={(o) => !o && onClose()} title="Select customer">
      {open ? (
        <SelectBody
          ask={ask}
          onNew={onNew}
          onSelect={(c) => {
            const p = customerPrefillOf(c as unknown as Record<string, unknown>);
            onApply({ customer: p.customer, address: p.address, ...(p.kraPin ? { kraPin: p.kraPin } : {}) });
            onClose();
          }}
        />
      ) : null}
    </Dialog>
  );
}

const EMPTY_NEW = { first: '', last: '', email: '', phone: '', pin: '', street: '', city: '', country: '' };

/** Fills the order's customer only: no customer record is made. */
export function NewCustomerDialog({
  open,
  onApply,
  onClose,
}: {
  open: boolean;
  onApply: (choice: CustomerChoice) => void;
  onClose: () => void;
}) {
  const [f, setF] = useState(EMPTY_NEW);
  const set = (k: keyof typeof EMPTY_NEW) => (v: string) =>
    setF((s) => ({ ...s, [k]: k === 'pin' ? cleanPinText(v) : v }));
  const close = () => {
    setF(EMPTY_NEW);
    onClose();
  };
  const save = () => {
    const address = f.street || f.city || f.country;
    onApply({
      customer: {
        name: `${f.first.trim()} ${f.last.trim()}`.trim(),
        email: f.email.trim(),
        phone: f.phone.trim(),
      },
      ...(f.pin.trim() ? { kraPin: f.pin } : {}),
      ...(address ? { address: { line: f.street, city: f.city, country: f.country } } : {}),
    });
    close();
  };
  return (
    <Dialog
      open={open}
      onOpenChange={(o) => !o && close()}
      title="New customer"
      footer={
        <>
          <Button variant="secondary" onClick={close}>
            Cancel
          </Button>
          <Button disabled={f.first.trim() === ''} onClick={save}>
            Save customer
          </Button>
        </>
      }
    >
      <div className="of-fields">
        <div className="of-pair">
          <TextField label="First name" value={f.first} onChange={set('first')} />
          <TextField label="Last name" value={f.last} onChange={set('last')} />
        </div>
        <TextField label="Email" type="email" value={f.email} onChange={set('email')} />
        <TextField label="Phone" type="tel" value={f.phone} onChange={set('phone')} />
        <TextField
          label="KRA PIN"
          value={f.pin}
          onChange={set('pin')}
          placeholder="e.g. A123456789Z (optional)"
        />
        <TextField label="Street" value={f.street} onChange={set('street')} />
        <div className="of-pair">
          <TextField label="City" value={f.city} onChange={set('city')} />
          <TextField label="Country" value={f.country} onChange={set('country')} />
        </div>
      </div>
    </Dialog>
  );
}
