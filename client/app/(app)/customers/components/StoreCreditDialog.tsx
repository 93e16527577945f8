// Adding or taking store credit. Amounts go to the service in whole cents; a negative amount uses credit.
import { useState } from 'react';
import { Button, Dialog, Notice, RadioGroup, TextField } from '../../../../components';
import { notice } from '../../../../components/orders';
import { customerAPI, errorMessage } from '../../../../services/api';
import { pathId } from '../../../../services/customers';
import { formatKES, parseInput } from '../../../../services/money';

export function StoreCreditDialog({
  customerId,
  open,
  onOpenChange,
  onDone,
}: {
  customerId: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onDone: () => void;
}) {
  const [direction, setDirection] = useState<'add' | 'use'>('add');
  const [amount, setAmount] = useState('');
  const [reason, setReason] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const cents = parseInput(amount);

  async function submit() {
    if (cents <= 0) {
      setError('Enter an amount above zero.');
      return;
    }
    setBusy(true);
    setError(null);
    try {
      await customerAPI.storeCredit.adjust(pathId(customerId), {
        amount_cents: direction === 'add' ? cents : -cents,
        currency: 'KES',
        reason: reason.trim(),
      });
      notice(direction === 'add' ? 'Store credit added' : 'Store credit used', formatKES(cents));
      setAmount('');
      setReason('');
      onOpenChange(false);
      onDone();
    } catch (err) {
      setError(errorMessage(err, 'The store credit could not be changed. Please try again.'));
    } finally {
      setBusy(false);
    }
  }

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Adjust store credit"
      footer={
        <>
          <Button variant="secondary" onClick={() => onOpenChange(false)} disabled={busy}>
            Cancel
          </Button>
          <Button onClick={() => void submit()} loading={busy}>
            Save
          </Button>
        </>
      }
    >
      <div className="ol-stack">
        <RadioGroup
          label="Adjustment"
          columns={2}
          options={[
            { value: 'add', label: 'Add credit' },
            { value: 'use', label: 'Use credit' },
          ]}
          value={direction}
          onChange={(v) => setDirection(v === 'use' ? 'use' : 'add')}
        />
        <TextField label="Amount" prefix="KES" inputMode="decimal" value={amount} onChange={setAmount} />
        <TextField
          label="Reason"
          value={reason}
          onChange={setReason}
          placeholder="Refund for order TND-1001"
        />
        {error ? <Notice tone="critical">{error}</Notice> : null}
      </div>
    </Dialog>
  );
}
