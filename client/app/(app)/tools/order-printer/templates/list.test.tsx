import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_SETTINGS } from '../../../../../services/templates';
import { usePrintTemplatesStore } from '../../../../../stores/printTemplates';
import TemplatesScreen from './index';

const api = vi.hoisted(() => ({
  list: vi.fn(),
  create: vi.fn(),
  update: vi.fn(),
  delete: vi.fn(),
  get: vi.fn(),
}));
vi.mock('@/services/api/printTemplates', () => ({ printTemplateAPI: api }));

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  usePrintTemplatesStore.setState({ templates: [], hasFetched: false, error: null });
});

function open() {
  render(
    <MemoryRouter initialEntries={['/list']}>
      <Routes>
        <Route path="/list" element={<TemplatesScreen />} />
        <Route path="/tools/order-printer/templates/:id" element={<p>Editor open</p>} />
      </Routes>
    </MemoryRouter>,
  );
}

const row = (name: string) =>
  screen.getByText(name, { selector: '.op-type-name' }).closest('li') as HTMLElement;

describe('print template list', () => {
  it('"Customize" on a built-in type creates it with the built-in name and defaults, then opens it', async () => {
    api.list.mockResolvedValue([]);
    api.create.mockImplementation(async (body: object) => ({ _id: 'new1', ...body }));
    open();
    await screen.findByText('Packing slip', { selector: '.op-type-name' });
    await act(async () => {
      fireEvent.click(within(row('Packing slip')).getByRole('button', { name: 'Customize' }));
    });
    expect(api.create).toHaveBeenCalledWith({
      type: 'packing_slip',
      name: 'Packing slip',
      settings: DEFAULT_SETTINGS.packingSlip,
    });
    expect(screen.getByText('Editor open')).toBeTruthy();
  });

  it('"Reset" deletes the shop template after the confirmation and the type is built-in again', async () => {
    api.list.mockResolvedValue([{ _id: 'r1', type: 'receipt', name: 'Shop receipt', settings: {} }]);
    api.delete.mockResolvedValue(undefined);
    open();
    await screen.findByText('Customized');
    fireEvent.click(within(row('Receipt')).getByRole('button', { name: 'Reset' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(
      within(dialog).getByText(
        'Reset Shop receipt to the built-in template? Your customizations will be lost.',
      ),
    ).toBeTruthy();
    await act(async () => {
      fireEvent.click(within(dialog).getByRole('button', { name: 'Reset' }));
    });
    expect(api.delete).toHaveBeenCalledWith('r1');
    expect(screen.queryByText('Customized')).toBeNull();
    expect(within(row('Receipt')).getByText('Built-in')).toBeTruthy();
  });

  it('offers a retry when the first load fails', async () => {
    api.list.mockRejectedValueOnce(new Error('down')).mockResolvedValueOnce([]);
    open();
    await screen.findByText('Failed to load templates');
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    });
    expect(screen.getByText('Invoice', { selector: '.op-type-name' })).toBeTruthy();
  });
});
