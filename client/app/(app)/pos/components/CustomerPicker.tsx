// The till's customer picker and its customers tab, over the local customers table; a new customer
// is saved through the service, or queued offline when the network is down.
import { useMemo, useState } from 'react';
import { Button, Sheet } from '../../../../components';
import { customerAPI } from '../../../../services/api/customers';
import { failureText, isApiError } from '../../../../services/api/http';
import type { Customer } from '../../../../services/records';
import {
  createCustomerOffline,
  isNetworkError,
  mintObjectIdHex,
  useSyncedTable,
} from '../../../../services/sync';
import { customerDisplayName, saleCustomerOf, type SaleCustomer } from '../../../../services/till/cart';
import {
  CUSTOMERS_TAB_CAP,
  PICKER_CAP,
  checkCustomerForm,
  contactLine,
  createdCustomerId,
  prefillCustomer,
  searchCustomers,
  type NewCustomerForm,
} from '../../../../services/till/customers';
import { SyncEmpty } from './SyncEmpty';
import { TillIcon } from './icons';

function CustomerRows({
  rows,
  selected,
  onChoose,
}: {
  rows: Customer[];
  selected: SaleCustomer | null;
  onChoose: (c: SaleCustomer | null) => void;
}) {
  return (
    <ul className="pos-list" aria-label="Customers">
      {rows.map((c) => {
        const name = customerDisplayName(c);
        const on = selected?._id === c._id;
        return (
          <li key={c._id}>
            <button
              type="button"
              className="pos-item"
              aria-pressed={on}
              onClick={() => onChoose(on ? null : saleCustomerOf(c))}
            >
              <span className="pos-avatar" aria-hidden="true">
                {name.charAt(0).toUpperCase()}
              </span>
              <span style={{ flex: 1, minWidth: 0 }}>
                <span style={{ display: 'block', fontWeight: 600 }}>{name}</span>
                <span className="pos-muted">{contactLine(c)}</span>
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}

function saveFailure(err: unknown): string {
  if (isApiError(err) && err.response) {
    const data = err.response.data as { message?: unknown } | null;
    if (typeof data?.message === 'string' && data.message) return data.message;
  }
  return failureText(err, 'Could not save customer');
}

function NewCustomer({ initial, onSaved }: { initial: NewCustomerForm; onSaved: (c: SaleCustomer) => void }) {
  const [form, setForm] = useState(initial);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Sent online and kept offline alike, so a create whose answer was lost is not made twice.
  const [customerId] = useState(mintObjectIdHex);
  const field = (key: keyof NewCustomerForm, label: string, transform: (v: string) => string = (v) => v) => (
    <label className="pos-dialog-stack" style={{ gap: 2 }}>
      <span className="pos-field-label">{label}</span>
      <input
        className="pos-input"
        value={form[key]}
        onChange={(e) => setForm((f) => ({ ...f, [key]: transform(e.target.value) }))}
      />
    </label>
  );
  const save = async () => {
    const checked = checkCustomerForm(form);
    if ('error' in checked) {
      setError(checked.error);
      return;
    }
    setBusy(true);
    setError(null);
    const name = customerDisplayName(checked.body);
    const attach = (id: string | null) => {
      const c: SaleCustomer = { name, email: checked.body.email ?? '' };
      if (id) c._id = id;
      if (checked.body.phone) c.phone = checked.body.phone;
      if (checked.body.kra_pin) c.kra_pin = checked.body.kra_pin;
      onSaved(c);
    };
    try {
      const reply = await customerAPI.create({ ...checked.body, _id: customerId });
      attach(createdCustomerId(reply.data));
    } catch (err) {
      if (isNetworkError(err)) {
        try {
          attach((await createCustomerOffline({ ...checked.body, _id: customerId })).customerId);
        } catch (offlineErr) {
          setError(saveFailure(offlineErr));
        }
      } else {
        setError(saveFailure(err));
      }
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="pos-dialog-stack">
      {field('first_name', 'First name *')}
      {field('last_name', 'Last name')}
      {field('email', 'Email *')}
      {field('phone', 'Phone')}
      {field('kra_pin', 'KRA PIN (optional, e.g. P051234567X)', (v) => v.toUpperCase().slice(0, 11))}
      <p className="pos-muted">Saved to your customers. Works offline - syncs automatically.</p>
      {error ? (
        <p className="pos-error" role="alert">
          {error}
        </p>
      ) : null}
      <Button fullWidth disabled={busy} onClick={() => void save()}>
        {busy ? 'Saving...' : 'Save & attach to sale'}
      </Button>
    </div>
  );
}

export interface CustomerPickerProps {
  visible: boolean;
  selected: SaleCustomer | null;
  onChoose: (c: SaleCustomer | null) => void;
  onClose: () => void;
}

export function CustomerPicker({ visible, selected, onChoose, onClose }: CustomerPickerProps) {
  const customers = useSyncedTable('customers');
  const [search, setSearch] = useState('');
  const [form, setForm] = useState<NewCustomerForm | null>(null);
  const rows = useMemo(() => searchCustomers(customers, search, PICKER_CAP), [customers, search]);
  const choose = (c: SaleCustomer | null) => {
    onChoose(c);
    onClose();
  };
  const quick = search.trim();
  return (
    <Sheet
      open={visible}
      onOpenChange={(open) => {
        if (!open) {
          setForm(null);
          onClose();
        }
      }}
      side="right"
      title={form ? 'New customer' : 'Customer'}
    >
      {form ? (
        <NewCustomer initial={form} onSaved={choose} />
      ) : (
        <div className="pos-dialog-stack">
          {selected ? (
            <div className="pos-row">
              <span>{`On this sale: ${selected.name}`}</span>
              <button type="button" className="pos-link" onClick={() => choose(null)}>
                Remove
              </button>
            </div>
          ) : null}
          <input
            className="pos-input"
            type="search"
            placeholder="Search customers"
            aria-label="Search customers"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <Button variant="secondary" onClick={() => setForm(prefillCustomer(search))}>
            New customer
          </Button>
          {quick ? (
            <Button variant="plain" onClick={() => choose({ name: quick })}>
              {`Use "${quick}" for this sale only`}
            </Button>
          ) : null}
          {rows.length ? (
            <CustomerRows rows={rows} selected={selected} onChoose={choose} />
          ) : (
            <SyncEmpty
              icon={<TillIcon name="user" size={40} />}
              emptyText="No customers yet"
              searchQuery={search}
              searchText="No customers match your search"
            />
          )}
        </div>
      )}
    </Sheet>
  );
}

export function CustomersTab({
  selected,
  onChoose,
}: {
  selected: SaleCustomer | null;
  onChoose: (c: SaleCustomer | null) => void;
}) {
  const customers = useSyncedTable('customers');
  const [search, setSearch] = useState('');
  const [quick, setQuick] = useState('');
  const rows = useMemo(() => searchCustomers(customers, search, CUSTOMERS_TAB_CAP), [customers, search]);
  return (
    <div className="pos-tab">
      <input
        className="pos-search"
        type="search"
        placeholder="Search customers"
        aria-label="Search customers"
        value={search}
        onChange={(e) => setSearch(e.target.value)}
      />
      <div style={{ display: 'flex', gap: 8 }}>
        <input
          className="pos-input"
          placeholder="Quick name for this sale (no account)"
          aria-label="Quick name for this sale (no account)"
          value={quick}
          onChange={(e) => setQuick(e.target.value)}
        />
        <Button variant="secondary" disabled={!quick.trim()} onClick={() => onChoose({ name: quick.trim() })}>
          Use
        </Button>
      </div>
      {rows.length ? (
        <CustomerRows rows={rows} selected={selected} onChoose={onChoose} />
      ) : (
        <SyncEmpty
          icon={<TillIcon name="user" size={40} />}
          emptyText="No customers yet"
          searchQuery={search}
          searchText="No customers match your search"
        />
      )}
    </div>
  );
}
