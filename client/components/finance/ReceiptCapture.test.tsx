import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ReceiptCapture, type AttachedReceipt } from './ReceiptCapture';

type Upload = NonNullable<Parameters<typeof ReceiptCapture>[0]['upload']>;

function Harness({ start = [], upload }: { start?: AttachedReceipt[]; upload: Upload }) {
  const [receipts, setReceipts] = useState(start);
  return (
    <ReceiptCapture
      receipts={receipts}
      onChange={setReceipts}
      locked={false}
      onBusyChange={() => {}}
      upload={upload}
    />
  );
}

const pdf = (bytes: number) => new File([new Uint8Array(bytes)], 'bill.pdf', { type: 'application/pdf' });
const choose = (file: File) =>
  act(async () => {
    fireEvent.change(screen.getByLabelText('Receipt file'), { target: { files: [file] } });
  });

afterEach(cleanup);

describe('receipt capture', () => {
  it('refuses a file over 10 MB without uploading it, and a sixth receipt', async () => {
    const upload = vi.fn<Upload>();
    render(<Harness upload={upload} />);
    await choose(pdf(10_485_761));
    expect(screen.getByText('Receipt must be no larger than 10 MB.')).toBeTruthy();
    expect(upload).not.toHaveBeenCalled();

    cleanup();
    const five = Array.from({ length: 5 }, (_, i) => ({ _id: `r${i}`, filename: `r${i}.pdf` }));
    render(<Harness start={five} upload={upload} />);
    expect((screen.getByRole('button', { name: 'Choose file' }) as HTMLButtonElement).disabled).toBe(true);
    await choose(pdf(10));
    expect(upload).not.toHaveBeenCalled();
  });

  it('keeps a failed upload for a retry, and lists the receipt once it has an id', async () => {
    const upload = vi
      .fn<Upload>()
      .mockResolvedValueOnce({ receipt: { filename: 'bill.pdf' } })
      .mockResolvedValueOnce({ receipt: { _id: 'r1', filename: 'bill.pdf' } });
    render(<Harness upload={upload} />);
    await choose(pdf(10));
    expect(screen.getByText('Upload response did not include a receipt. Retry before saving.')).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Retry upload' }));
    });
    expect(screen.getByRole('button', { name: 'Remove bill.pdf' })).toBeTruthy();
    expect(upload).toHaveBeenCalledTimes(2);
  });
});
