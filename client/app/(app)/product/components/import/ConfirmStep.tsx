// Step three: what the run will create, then its progress while it runs.
import { useMemo } from 'react';
import { Button, Card, Notice, ProgressBar } from '../../../../../components';
import { planImport, productLimitMessage } from '../../../../../services/products/import';
import { useImportStore } from '../../../../../stores/import';
import type { ImportRun } from '../../lib/useImportRun';

export function ConfirmStep({ run, onBack }: { run: ImportRun; onBack: () => void }) {
  const { headers, rows, mapping, errors, fileName, importing } = useImportStore();
  const plan = useMemo(() => planImport(rows, headers, mapping, errors), [rows, headers, mapping, errors]);
  const variants = plan.groups.reduce((sum, g) => sum + g.variantRows.length, 0);
  const percent = Math.round(run.percent);
  // A mapping changed after loading can still make more products than one import takes.
  const refusal = productLimitMessage(plan.groups.length);

  return (
    <Card padding="none">
      <div className="pim-head">
        <h2>{importing ? 'Importing…' : 'Confirm import'}</h2>
        <p>
          {importing
            ? "Please don't close this page while we import your products."
            : "You're about to import the following data into your store."}
        </p>
      </div>
      <dl className="pim-summary">
        <div>
          <dt>File</dt>
          <dd>{fileName}</dd>
        </div>
        <div>
          <dt>Products to create</dt>
          <dd>{plan.groups.length.toLocaleString('en-KE')}</dd>
        </div>
        <div>
          <dt>Variants</dt>
          <dd>{variants.toLocaleString('en-KE')}</dd>
        </div>
        <div>
          <dt>Total rows</dt>
          <dd>{rows.length.toLocaleString('en-KE')}</dd>
        </div>
        {plan.skippedRows.length > 0 ? (
          <div>
            <dt>Rows with errors</dt>
            <dd>{plan.skippedRows.length.toLocaleString('en-KE')} — will be skipped</dd>
          </div>
        ) : null}
        {plan.orphanRows.length > 0 ? (
          <div>
            <dt>Variant rows without their product</dt>
            <dd>{plan.orphanRows.length.toLocaleString('en-KE')} — will be skipped</dd>
          </div>
        ) : null}
      </dl>
      {refusal ? (
        <div className="pim-progress">
          <Notice tone="critical">{refusal}</Notice>
        </div>
      ) : null}
      {importing ? (
        <div className="pim-progress">
          <ProgressBar value={run.percent} max={100} label="Import progress" />
          <p aria-live="polite">
            {percent}% complete · {run.done.toLocaleString('en-KE')} of {run.total.toLocaleString('en-KE')}{' '}
            products
          </p>
        </div>
      ) : null}
      <div className="pim-actions">
        {importing ? (
          <Button variant="secondary" onClick={run.stop} disabled={run.stopping}>
            {run.stopping ? 'Stopping…' : 'Stop import'}
          </Button>
        ) : null}
        <Button variant="secondary" onClick={onBack} disabled={importing}>
          Back
        </Button>
        <Button
          onClick={() => void run.start()}
          disabled={importing || plan.groups.length === 0 || refusal !== null}
          loading={importing}
        >
          Import products
        </Button>
      </div>
    </Card>
  );
}
