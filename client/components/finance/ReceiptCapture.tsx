// Receipts kept with an expense: chosen one at a time, checked, uploaded privately, listed by name.
import { useEffect, useRef, useState } from 'react';
import { accountingAPI } from '../../services/api/accounting';
import { financeError, MAX_RECEIPTS, receiptFileProblem, RECEIPT_TYPES } from '../../services/finance';
import { Button } from '../ui/Button';
import { Notice } from '../ui/display';

export interface AttachedReceipt {
  _id: string;
  filename: string;
}

export interface ReceiptCaptureProps {
  receipts: readonly AttachedReceipt[];
  onChange: (receipts: AttachedReceipt[]) => void;
  /** The form is locked (a save runs or waits for confirmation). */
  locked: boolean;
  /** A file is selected or uploading: the form must not save yet. */
  onBusyChange: (busy: boolean) => void;
  upload?: (
    file: Blob,
    filename: string,
  ) => Promise<{ receipt?: { _id?: string | null; filename?: string | null } | null }>;
}

const IMAGE_TYPES = RECEIPT_TYPES.filter((t) => t.startsWith('image/')).join(',');

export function ReceiptCapture({
  receipts,
  onChange,
  locked,
  onBusyChange,
  upload = accountingAPI.uploadReceipt,
}: ReceiptCaptureProps) {
  const [selected, setSelected] = useState<File | null>(null);
  const [uploading, setUploading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [preview, setPreview] = useState<string | null>(null);
  const imageInput = useRef<HTMLInputElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const full = receipts.length >= MAX_RECEIPTS;
  const blocked = uploading || locked || full || selected !== null;

  useEffect(() => onBusyChange(selected !== null || uploading), [selected, uploading, onBusyChange]);

  useEffect(() => {
    if (!selected || !selected.type.startsWith('image/')) {
      setPreview(null);
      return;
    }
    const url = URL.createObjectURL(selected);
    setPreview(url);
    return () => URL.revokeObjectURL(url);
  }, [selected]);

  async function send(file: File) {
    setUploading(true);
    setError(null);
    try {
      const name = file.name || (file.type.startsWith('image/') ? 'receipt.jpg' : 'receipt.pdf');
      const reply = await upload(file, name);
      const id = reply.receipt?._id;
      if (!id) throw new Error('Upload response did not include a receipt. Retry before saving.');
      onChange([...receipts, { _id: id, filename: reply.receipt?.filename || name }]);
      setSelected(null);
    } catch (err) {
      setError(financeError(err, 'Receipt upload failed. Retry or remove the attachment before saving.'));
    } finally {
      setUploading(false);
    }
  }

  function choose(file: File | undefined) {
    if (!file || uploading || locked || full) return;
    const problem = receiptFileProblem(file);
    if (problem) {
      setError(problem);
      return;
    }
    setSelected(file);
    void send(file);
  }

  const input = (ref: typeof imageInput, accept: string, label: string) => (
    <input
      ref={ref}
      type="file"
      accept={accept}
      className="fi-hidden-input"
      tabIndex={-1}
      aria-label={label}
      onChange={(e) => {
        choose(e.target.files?.[0]);
        e.target.value = '';
      }}
    />
  );

  return (
    <section className="fi-card" aria-labelledby="fi-attachments">
      <h2 id="fi-attachments">Attachments</h2>
      <p className="fi-note">
        Keep receipts with this expense. Optional, private attachments: up to 5 images or PDFs, 10 MB each.
      </p>
      <div className="fi-actions">
        <Button variant="secondary" size="sm" disabled={blocked} onClick={() => imageInput.current?.click()}>
          Choose image
        </Button>
        <Button variant="secondary" size="sm" disabled={blocked} onClick={() => fileInput.current?.click()}>
          Choose file
        </Button>
        {input(imageInput, IMAGE_TYPES, 'Receipt image')}
        {input(fileInput, RECEIPT_TYPES.join(','), 'Receipt file')}
      </div>
      {selected ? (
        <div className="fi-receipt" aria-live="polite">
          {preview ? <img src={preview} alt="Selected receipt" className="fi-preview" /> : null}
          <span>{uploading ? 'Uploading receipt securely...' : selected.name}</span>
          {!uploading ? (
            <span className="fi-actions">
              <Button size="sm" onClick={() => void send(selected)}>
                Retry upload
              </Button>
              <Button
                variant="plain"
                size="sm"
                onClick={() => {
                  setSelected(null);
                  setError(null);
                }}
              >
                Discard selected file
              </Button>
            </span>
          ) : null}
        </div>
      ) : null}
      {error ? <Notice tone="critical">{error}</Notice> : null}
      {receipts.length ? (
        <ul
          className="fi-receipts"
          aria-label="Attached receipts"
          style={{ listStyle: 'none', margin: 0, padding: 0 }}
        >
          {receipts.map((r) => (
            <li key={r._id} className="fi-receipt">
              <span>{r.filename}</span>
              <Button
                variant="plain"
                size="sm"
                disabled={locked}
                aria-label={`Remove ${r.filename}`}
                onClick={() => onChange(receipts.filter((x) => x._id !== r._id))}
              >
                Remove
              </Button>
            </li>
          ))}
        </ul>
      ) : null}
    </section>
  );
}
