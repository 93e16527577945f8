// The bank of a bank-transfer payout, chosen from a searchable list.
import { useState } from 'react';
import { Dialog } from '../../../../../components/ui/Dialog';
import { FieldFrame, TextField } from '../../../../../components/ui/fields';
import { Spinner } from '../../../../../components/ui/Spinner';
import { searchBanks, type PayoutBank } from '../../lib/payout';

export function BankPicker({
  banks,
  value,
  onChange,
}: {
  banks: readonly PayoutBank[] | null;
  value: string;
  onChange: (bank: PayoutBank) => void;
}) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const found = banks ? searchBanks(banks, search) : [];
  return (
    <>
      <FieldFrame label="Bank" id="payout-bank">
        <button
          id="payout-bank"
          type="button"
          className="td-select-trigger"
          aria-haspopup="dialog"
          onClick={() => setOpen(true)}
        >
          <span>{value || 'Select a bank'}</span>
          <span aria-hidden="true">▾</span>
        </button>
      </FieldFrame>
      <Dialog open={open} onOpenChange={setOpen} title="Select a bank">
        <div className="st-form">
          <TextField
            label="Search banks"
            labelHidden
            placeholder="Search banks"
            value={search}
            onChange={setSearch}
          />
          {!banks ? <Spinner label="Loading banks" /> : null}
          {banks && found.length === 0 ? (
            <p className="st-row-sub">No banks match “{search.trim()}”</p>
          ) : null}
          {found.length ? (
            <ul className="st-rows" style={{ maxHeight: '50vh', overflow: 'auto' }}>
              {found.map((b) => (
                <li key={`${b.code}-${b.name}`}>
                  <button
                    type="button"
                    className="st-row"
                    aria-pressed={b.name === value}
                    onClick={() => {
                      onChange(b);
                      setOpen(false);
                      setSearch('');
                    }}
                  >
                    <span className="st-row-text">
                      <span className="st-row-title">{b.name}</span>
                    </span>
                    {b.name === value ? <span aria-hidden="true">✓</span> : null}
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
        </div>
      </Dialog>
    </>
  );
}
