// The products tab's import dialog: offers the sample, takes one CSV file by picker or drop, and hands
// its text to the import store before the wizard opens.
import { useRef, useState, type DragEvent } from 'react';
import { Button, Dialog, IconButton, Notice } from '../../../../../components';
import { downloadCsv } from '../../../../../services/orders/csv';
import {
  fileSizeText,
  isCsvFile,
  SAMPLE_FILE_NAME,
  sampleCsv,
} from '../../../../../services/products/import';
import { useImportStore } from '../../../../../stores/import';
import { ensureImportDialogStyles } from './importDialogStyles';

ensureImportDialogStyles();

const NOT_CSV = 'Choose a CSV file: its name ends in .csv.';
const UNREADABLE = 'This file could not be read. Choose it again, or save it once more as CSV.';

export interface ImportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Opens the wizard once the file is loaded. */
  onLoaded: () => void;
}

export function ImportDialog({ open, onOpenChange, onLoaded }: ImportDialogProps) {
  const loadCSV = useImportStore((s) => s.loadCSV);
  const input = useRef<HTMLInputElement | null>(null);
  const [file, setFile] = useState<File | null>(null);
  const [dragging, setDragging] = useState(false);
  const [reading, setReading] = useState(false);
  const [message, setMessage] = useState<string | null>(null);

  function choose(next: File | undefined) {
    if (!next) return;
    if (!isCsvFile(next)) {
      setMessage(NOT_CSV);
      return;
    }
    setFile(next);
    setMessage(null);
  }

  function drop(event: DragEvent<HTMLElement>) {
    event.preventDefault();
    setDragging(false);
    choose(event.dataTransfer.files[0]);
  }

  function close(next: boolean) {
    if (reading) return;
    if (!next) {
      setFile(null);
      setMessage(null);
    }
    onOpenChange(next);
  }

  async function proceed() {
    if (!file) return;
    setReading(true);
    setMessage(null);
    try {
      const refusal = await loadCSV(await file.text(), file.name);
      if (refusal) {
        setMessage(refusal);
        return;
      }
      setFile(null);
      onOpenChange(false);
      setTimeout(onLoaded, 100);
    } catch {
      setMessage(UNREADABLE);
    } finally {
      setReading(false);
    }
  }

  return (
    <Dialog
      open={open}
      onOpenChange={close}
      title="Import products"
      description="Import products from a CSV file. Download the sample CSV to see the required format, fill in your products, then upload the file."
      footer={
        <>
          <Button variant="secondary" onClick={() => close(false)} disabled={reading}>
            Cancel
          </Button>
          <Button onClick={() => void proceed()} disabled={!file} loading={reading}>
            Continue
          </Button>
        </>
      }
    >
      <button type="button" className="pi-sample" onClick={() => downloadCsv(sampleCsv(), SAMPLE_FILE_NAME)}>
        <span className="pi-sample-title">Download sample CSV</span>
        <span className="pi-sample-note">Use this template to format your products correctly</span>
      </button>

      {file ? (
        <div className="pi-file">
          <div className="pi-file-text">
            <span className="pi-file-name">{file.name}</span>
            <span className="pi-file-size">{fileSizeText(file.size)}</span>
          </div>
          <IconButton label={`Remove ${file.name}`} onClick={() => setFile(null)} disabled={reading}>
            ×
          </IconButton>
        </div>
      ) : (
        <button
          type="button"
          className="pi-drop"
          data-dragging={dragging}
          onClick={() => input.current?.click()}
          onDragOver={(e) => {
            e.preventDefault();
            setDragging(true);
          }}
          onDragLeave={() => setDragging(false)}
          onDrop={drop}
        >
          <span className="pi-drop-title">{dragging ? 'Drop your CSV file here' : 'Upload CSV file'}</span>
          <span className="pi-drop-note">
            {dragging ? 'Release to upload' : 'Drag and drop or click to browse'}
          </span>
        </button>
      )}
      <input
        ref={input}
        type="file"
        accept=".csv,text/csv"
        aria-label="Choose a CSV file"
        hidden
        onChange={(e) => {
          choose(e.target.files?.[0]);
          e.target.value = '';
        }}
      />
      <p className="pi-note">Supported format: CSV. Maximum 1,000 products per import.</p>
      {message ? <Notice tone="critical">{message}</Notice> : null}
    </Dialog>
  );
}
