// Customer CSV import in three steps: choose a file, check it with the service's pre-flight, then import
// the valid rows.
import { useRef, useState } from 'react';
import { Navigate, useNavigate } from 'react-router-dom';
import { Button, Card, Notice, space } from '../../../components';
import { ensureCustomerStyles, useCustomerRights } from '../../../components/customers';
import { MetricCards } from '../../../components/orders';
import { customerAPI, errorMessage } from '../../../services/api';
import {
  confirmText,
  errorLine,
  importable,
  importButtonLabel,
  parseImportResult,
  parsePreflight,
  PREVIEW_COLUMNS,
  previewCell,
  resultText,
  SAMPLE_FILE_NAME,
  sampleCsv,
  type ImportPreflight,
  type ImportResult,
} from '../../../services/customers';
import { downloadCsv } from '../../../services/orders';

ensureCustomerStyles();

function formOf(file: File): FormData {
  const form = new FormData();
  form.append('file', file, file.name);
  return form;
}

export default function ImportCustomersScreen() {
  const { canView } = useCustomerRights();
  if (!canView) return <Navigate to="/" replace />;
  return <ImportSteps />;
}

function ImportSteps() {
  const navigate = useNavigate();
  const input = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<File | null>(null);
  const [over, setOver] = useState(false);
  const [checking, setChecking] = useState(false);
  const [preflight, setPreflight] = useState<ImportPreflight | null>(null);
  const [previewError, setPreviewError] = useState<string | null>(null);
  const [importing, setImporting] = useState(false);
  const [result, setResult] = useState<ImportResult | null>(null);
  const [importError, setImportError] = useState<string | null>(null);

  function choose(next: File | null | undefined) {
    if (!next) return;
    setFile(next);
    setPreflight(null);
    setPreviewError(null);
    setResult(null);
    setImportError(null);
  }

  async function preview() {
    if (!file) return;
    setChecking(true);
    setPreviewError(null);
    try {
      const { data } = await customerAPI.importPreflight(formOf(file));
      const parsed = parsePreflight(data);
      if (parsed.ok) setPreflight(parsed.value);
      else setPreviewError(parsed.error ?? 'Failed to preview the CSV file.');
    } catch (err) {
      setPreviewError(errorMessage(err, 'Failed to preview the CSV file.'));
    } finally {
      setChecking(false);
    }
  }

  async function runImport() {
    if (!file) return;
    setImporting(true);
    setImportError(null);
    try {
      const { data } = await customerAPI.importCsv(formOf(file));
      const parsed = parseImportResult(data);
      if (parsed.ok) setResult(parsed.value);
      else setImportError(parsed.error ?? 'Import failed. Please try again.');
    } catch (err) {
      setImportError(errorMessage(err, 'Import failed. Please try again.'));
    } finally {
      setImporting(false);
    }
  }

  return (
    <div className="ol-screen td-root" style={{ maxWidth: 960 }}>
      <Button
        variant="plain"
        size="sm"
        onClick={() => navigate('/customers')}
        style={{ alignSelf: 'flex-start' }}
      >
        ← Customers
      </Button>
      <header className="ol-header">
        <h1>Import customers</h1>
        <Button variant="secondary" size="sm" onClick={() => downloadCsv(sampleCsv(), SAMPLE_FILE_NAME)}>
          Download sample
        </Button>
      </header>

      <Card title="1. Choose a CSV file">
        <div className="ol-stack">
          <p style={{ margin: 0 }}>
            We accept UTF-8 encoded CSV files. Existing customers are matched by email (case-insensitive) —
            matching rows are updated and linked to your store; new rows create a customer.
          </p>
          <div
            className="cu-drop"
            data-over={over}
            onDragOver={(e) => {
              e.preventDefault();
              setOver(true);
            }}
            onDragLeave={() => setOver(false)}
            onDrop={(e) => {
              e.preventDefault();
              setOver(false);
              choose(e.dataTransfer.files[0]);
            }}
          >
            <strong>{file ? file.name : 'Select a .csv file'}</strong>
            <span className="ol-subdued">Up to ~10 MB / 50k rows</span>
            <input
              ref={input}
              type="file"
              accept=".csv,text/csv"
              aria-label="Choose a CSV file"
              className="td-visually-hidden"
              onChange={(e) => {
                choose(e.target.files?.[0]);
                e.target.value = '';
              }}
            />
            <Button variant="secondary" size="sm" onClick={() => input.current?.click()}>
              {file ? 'Choose different file' : 'Browse files'}
            </Button>
          </div>
        </div>
      </Card>

      <Card title="2. Preview">
        <div className="ol-stack">
          <div>
            <Button onClick={() => void preview()} disabled={!file} loading={checking}>
              Preview import
            </Button>
          </div>
          {previewError ? <Notice tone="critical">{previewError}</Notice> : null}
          {preflight ? <PreflightView preflight={preflight} /> : null}
        </div>
      </Card>

      {preflight ? (
        <Card title="3. Confirm and import">
          <div className="ol-stack">
            {result ? (
              <>
                <Notice tone="success" title="Import finished">
                  {resultText(result)}
                </Notice>
                <div>
                  <Button onClick={() => navigate('/customers')}>Back to customers</Button>
                </div>
              </>
            ) : (
              <>
                <p style={{ margin: 0 }}>{confirmText(preflight)}</p>
                <div>
                  <Button
                    onClick={() => void runImport()}
                    loading={importing}
                    disabled={importable(preflight) === 0}
                  >
                    {importButtonLabel(preflight)}
                  </Button>
                </div>
              </>
            )}
            {importError ? <Notice tone="critical">{importError}</Notice> : null}
          </div>
        </Card>
      ) : null}
    </div>
  );
}

function PreflightView({ preflight }: { preflight: ImportPreflight }) {
  const figures = [
    { label: 'Total rows', value: String(preflight.total_rows) },
    { label: 'New', value: String(preflight.new) },
    { label: 'Updated', value: String(preflight.updated) },
    { label: 'Invalid', value: String(preflight.invalid) },
  ];
  const rows = preflight.preview_rows;
  return (
    <div className="ol-stack" style={{ gap: space[4] }}>
      <MetricCards label="Import check" metrics={figures} />
      {preflight.sample_errors.length ? (
        <Notice tone="warning" title={`${preflight.invalid} row(s) will be skipped:`}>
          <ul className="cu-errors" aria-label="Rows with errors">
            {preflight.sample_errors.map((e) => (
              <li key={`${e.line}-${e.message}`}>{errorLine(e)}</li>
            ))}
          </ul>
        </Notice>
      ) : null}
      {rows.length ? (
        <section className="ol-stack" aria-label="Preview rows">
          <h3 className="ol-section-title">First {rows.length} rows</h3>
          <div style={{ overflowX: 'auto' }}>
            <table className="ol-table" aria-label="First rows">
              <thead>
                <tr>
                  {PREVIEW_COLUMNS.map((c) => (
                    <th key={c} scope="col">
                      {c}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {rows.map((r, i) => (
                  <tr key={i} style={{ cursor: 'default' }}>
                    {PREVIEW_COLUMNS.map((c) => (
                      <td key={c}>{previewCell(r[c])}</td>
                    ))}
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </section>
      ) : null}
    </div>
  );
}
