import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialog } from './Dialog';

function Harness({ onConfirm }: { onConfirm: () => Promise<void> }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <p>{open ? 'open' : 'closed'}</p>
      <ConfirmDialog
        open={open}
        onOpenChange={setOpen}
        title="Log out?"
        message="2 sales have not reached the service yet."
        confirmLabel="Log out anyway"
        destructive
        onConfirm={onConfirm}
      />
    </>
  );
}

afterEach(cleanup);

describe('ConfirmDialog', () => {
  it('stays open and busy while the action runs, then closes', async () => {
    let finish: () => void = () => undefined;
    render(<Harness onConfirm={() => new Promise<void>((r) => (finish = r))} />);
    expect(screen.getByRole('alertdialog', { name: 'Log out?' })).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Log out anyway' }));
    });
    expect((screen.getByRole('button', { name: 'Cancel' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText('open')).toBeTruthy();
    await act(async () => finish());
    expect(screen.getByText('closed')).toBeTruthy();
  });

  it('stays open when the action fails, for another try', async () => {
    const onConfirm = vi.fn().mockRejectedValue(new Error('no network'));
    render(<Harness onConfirm={onConfirm} />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Log out anyway' }));
    });
    expect(screen.getByText('open')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Log out anyway' }) as HTMLButtonElement).disabled).toBe(
      false,
    );
  });
});
