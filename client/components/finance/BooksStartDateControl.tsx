// When the books begin: chosen once during set-up, and changeable until the first activity locks it.
import { useState } from 'react';
import { accountingAPI, type AccountingSetup } from '../../services/api/accounting';
import { businessToday, financeError, validateExpenseDate } from '../../services/finance';
import { Button } from '../ui/Button';
import { Notice } from '../ui/display';
import { TextField } from '../ui/fields';
import { toast } from '../ui/toastStore';

export interface BooksStartDateControlProps {
  setup: AccountingSetup;
  /** Set-up posts the first date; afterwards the date is changed and the set-up reloaded. */
  initialize: (date: string) => Promise<void>;
  reload: () => Promise<void>;
}

export function BooksStartDateControl({ setup, initialize, reload }: BooksStartDateControlProps) {
  const [value, setValue] = useState(
    () => setup.books_start_date || setup.suggested_start_date || businessToday(),
  );
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const settingUp = !setup.initialized;
  const editable = setup.can_configure && !setup.start_date_locked && !saving;

  async function save() {
    if (saving || setup.start_date_locked || !setup.can_configure) return;
    let date: string;
    try {
      date = validateExpenseDate(value.trim());
    } catch (err) {
      setError(err instanceof Error ? err.message : 'Choose a valid books start date.');
      return;
    }
    setSaving(true);
    setError(null);
    try {
      if (settingUp) {
        await initialize(date);
        toast('Expense records set up.', { tone: 'success' });
      } else {
        await accountingAPI.updateStartDate(date);
        await reload();
        toast('Books start date updated.', { tone: 'success' });
      }
    } catch (err) {
      setError(financeError(err, 'Unable to save the books start date.'));
    } finally {
      setSaving(false);
    }
  }

  return (
    <section className="fi-card" aria-label="Books start date">
      <form
        style={{ display: 'grid', gap: 12 }}
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <TextField
          label="Books start date (YYYY-MM-DD)"
          value={value}
          onChange={setValue}
          maxLength={10}
          inputMode="numeric"
          disabled={!editable}
          hint="Choose when Tendora should begin your books. Today is suggested; you can choose an earlier date."
        />
        <p className="fi-note">
          Your opening Cash/M-Pesa balances and any earlier unpaid bills or unsettled sales need separate
          verification. Choosing an earlier date does not guarantee complete historical records.
        </p>
        <p className="fi-note">
          {setup.start_date_locked
            ? 'The start date is locked because accounting activity has begun. Changing it could exclude recorded transactions. Corrections require a reviewed accounting migration.'
            : 'You can change this date until activity begins. Creating an expense (even awaiting review), queuing a transaction, or posting a journal locks the date.'}
        </p>
        {error ? <Notice tone="critical">{error}</Notice> : null}
        {setup.can_configure && !setup.start_date_locked ? (
          <div>
            <Button type="submit" disabled={saving} loading={saving}>
              {settingUp ? 'Set up Expenses' : 'Save books start date'}
            </Button>
          </div>
        ) : null}
      </form>
    </section>
  );
}
