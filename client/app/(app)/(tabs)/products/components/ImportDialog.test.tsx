import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useImportStore } from '../../../../../stores/import';
import { ImportDialog } from './ImportDialog';

function pick(name: string, text: string) {
  const input = screen.getByLabelText('Choose a CSV file');
  fireEvent.change(input, { target: { files: [new File([text], name, { type: 'text/csv' })] } });
}

beforeEach(() => useImportStore.getState().reset());
afterEach(cleanup);

describe('the import dialog', () => {
  it('refuses a file of more than 1,000 products and keeps it chosen', async () => {
    const onLoaded = vi.fn();
    render(<ImportDialog open onOpenChange={() => undefined} onLoaded={onLoaded} />);
    pick('big.csv', ['Title,Price', ...Array.from({ length: 1200 }, (_, i) => `P${i},1`)].join('\n'));
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect((await screen.findByRole('alert')).textContent).toMatch(/This file holds 1,200 products/);
    expect(screen.getByText('big.csv')).toBeTruthy();
    expect(useImportStore.getState().rows).toEqual([]);
    expect(onLoaded).not.toHaveBeenCalled();
  });

  it('loads a good file, closes and then opens the wizard', async () => {
    const onLoaded = vi.fn();
    const onOpenChange = vi.fn();
    render(<ImportDialog open onOpenChange={onOpenChange} onLoaded={onLoaded} />);
    pick('shop.csv', 'Title,Price\nChai,40');
    expect(screen.getByText('19 bytes')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    await waitFor(() => expect(onLoaded).toHaveBeenCalled());
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(useImportStore.getState()).toMatchObject({ fileName: 'shop.csv', rows: [['Chai', '40']] });
  });
});
