// Step two: every row as it will be read, with the message under each cell that needs attention.
import { useMemo, useState } from 'react';
import { Button, Card } from '../../../../../components';
import {
  cellReader,
  PRODUCT_FIELDS,
  summariseRows,
  type ValidationEntry,
} from '../../../../../services/products/import';
import { useImportStore } from '../../../../../stores/import';
import { plural } from './plural';

const PAGE = 25;

export function ReviewStep({ onBack, onNext }: { onBack: () => void; onNext: () => void }) {
  const { headers, rows, mapping, errors } = useImportStore();
  const [onlyErrors, setOnlyErrors] = useState(false);
  const [page, setPage] = useState(0);

  const fields = PRODUCT_FIELDS.filter((f) => mapping[f.key] !== undefined);
  const cell = useMemo(() => cellReader(headers, mapping), [headers, mapping]);
  const summary = useMemo(() => summariseRows(rows, headers, mapping), [rows, headers, mapping]);
  const byCell = useMemo(() => {
    const map = new Map<string, ValidationEntry>();
    for (const e of errors) map.set(`${e.row}:${e.field}`, e);
    return map;
  }, [errors]);
  const shown = useMemo(() => {
    const all = rows.map((_, i) => i);
    if (!onlyErrors) return all;
    const bad = new Set(errors.map((e) => e.row));
    return all.filter((i) => bad.has(i));
  }, [rows, errors, onlyErrors]);
  const pages = Math.max(1, Math.ceil(shown.length / PAGE));
  const current = Math.min(page, pages - 1);
  const slice = shown.slice(current * PAGE, current * PAGE + PAGE);

  function filter(next: boolean) {
    setOnlyErrors(next);
    setPage(0);
  }

  return (
    <Card padding="none">
      <div className="pim-head">
        <h2>Review your data</h2>
        <p>
          {plural(summary.products, 'product')} and {plural(summary.variants, 'variant')} found across{' '}
          {plural(summary.rows, 'row')}.
          {errors.length > 0
            ? ` ${plural(errors.length, 'cell')} need attention.`
            : ' Everything looks good.'}
        </p>
        {errors.length > 0 ? (
          <div className="pim-pills" role="group" aria-label="Rows shown">
            <button
              type="button"
              className="pim-pill"
              aria-pressed={!onlyErrors}
              onClick={() => filter(false)}
            >
              All rows ({summary.rows})
            </button>
            <button type="button" className="pim-pill" aria-pressed={onlyErrors} onClick={() => filter(true)}>
              Errors ({errors.length})
            </button>
          </div>
        ) : null}
      </div>
      <div className="pim-scroll" tabIndex={0} role="region" aria-label="Rows of your file">
        <table className="pim-table pim-review">
          <thead>
            <tr>
              <th scope="col">Row</th>
              {fields.map((f) => (
                <th scope="col" key={f.key}>
                  {f.label}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {slice.map((index) => {
              const row = rows[index] ?? [];
              return (
                <tr key={index}>
                  <th scope="row">{index + 1}</th>
                  {fields.map((f) => {
                    const value = cell(row, f.key);
                    const problem = byCell.get(`${index}:${f.key}`);
                    return (
                      <td key={f.key} data-error={problem ? true : undefined}>
                        <span className="pim-cell">{value === '' ? '—' : value}</span>
                        {problem ? <span className="pim-cell-error">{problem.message}</span> : null}
                      </td>
                    );
                  })}
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      {pages > 1 ? (
        <div className="pim-pager">
          <Button variant="secondary" size="sm" disabled={current === 0} onClick={() => setPage(current - 1)}>
            Previous
          </Button>
          <span className="pim-subdued">
            Page {current + 1} of {pages}
          </span>
          <Button
            variant="secondary"
            size="sm"
            disabled={current >= pages - 1}
            onClick={() => setPage(current + 1)}
          >
            Next
          </Button>
        </div>
      ) : null}
      <div className="pim-actions">
        <Button variant="secondary" onClick={onBack}>
          Back
        </Button>
        <Button onClick={onNext}>{errors.length > 0 ? 'Import anyway' : 'Start import'}</Button>
      </div>
    </Card>
  );
}
