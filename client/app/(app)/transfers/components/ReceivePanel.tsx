// Receiving a transfer in batches: for each open line, how many of this batch arrived intact,
// damaged or are missing. No line's batch can exceed what it still has to account for.
import { useState } from 'react';
import { Button, Card, Notice } from '../../../../components';
import { Stepper } from '../../../../components/stock';
import {
  batchState,
  batchSum,
  EMPTY_COUNT,
  remaining,
  stepCounter,
  typeCounter,
  type BatchCount,
  type CounterKey,
  type Transfer,
} from '../../../../services/inventory';

const COUNTERS: { key: CounterKey; label: string }[] = [
  { key: 'intact', label: 'Intact' },
  { key: 'damaged', label: 'Damaged' },
  { key: 'missing', label: 'Missing' },
];

export function ReceivePanel({
  transfer,
  submitting,
  error,
  onSubmit,
  onCancel,
}: {
  transfer: Transfer;
  submitting: boolean;
  error: string | null;
  /** Resolves true when the batch was taken, so the counters start again. */
  onSubmit: (counts: Record<string, BatchCount>) => Promise<boolean>;
  onCancel: () => void;
}) {
  const [counts, setCounts] = useState<Record<string, BatchCount>>({});
  const state = batchState(transfer.line_items, counts);
  const change = (id: string, next: BatchCount) => setCounts((c) => ({ ...c, [id]: next }));

  return (
    <Card
      title="Reconcile each line"
      subtitle="For every product, log how many arrived intact, were damaged, or are missing. The math must close."
      actions={
        <Button variant="secondary" size="sm" onClick={onCancel}>
          Cancel
        </Button>
      }
    >
      <ul className="st-lines" aria-label="Receipt">
        {transfer.line_items.map((line) => {
          const left = remaining(line);
          const c = counts[line.product_id] ?? EMPTY_COUNT;
          return (
            <li key={line.product_id} className="st-line">
              <span className="st-line-main">
                <strong>{line.title}</strong>
                {line.sku ? <span className="st-sub">{line.sku}</span> : null}
              </span>
              {left === 0 ? (
                <span className="st-tally">Closed</span>
              ) : (
                <>
                  <span className="st-counters">
                    {COUNTERS.map(({ key, label }) => (
                      <span key={key} className="st-counter">
                        {label}
                        <Stepper
                          label={`${label} ${line.title}`}
                          value={c[key]}
                          canLower={c[key] > 0}
                          canRaise={batchSum(c) < left}
                          onStep={(d) => change(line.product_id, stepCounter(c, key, d, left))}
                          onType={(v) => change(line.product_id, typeCounter(c, key, v, left))}
                        />
                      </span>
                    ))}
                  </span>
                  <span className="st-tally" aria-label={`${line.title}: ${batchSum(c)} of ${left} counted`}>
                    {batchSum(c)} / {left}
                  </span>
                </>
              )}
            </li>
          );
        })}
      </ul>
      <div className="st-footer">
        <span className="st-stack" style={{ gap: 4 }}>
          <strong>
            This batch — Intact {state.totals.intact} · Damaged {state.totals.damaged} · Missing{' '}
            {state.totals.missing}
          </strong>
          <span className="st-sub" role="status">
            {state.closes
              ? 'This batch closes the transfer.'
              : 'Partial — submit now, finish the rest later.'}
          </span>
        </span>
        <Button
          disabled={!state.canSubmit}
          loading={submitting}
          onClick={() =>
            void onSubmit(counts).then((taken) => {
              if (taken) setCounts({});
            })
          }
        >
          Submit batch
        </Button>
      </div>
      {error ? <Notice tone="critical">{error}</Notice> : null}
    </Card>
  );
}
