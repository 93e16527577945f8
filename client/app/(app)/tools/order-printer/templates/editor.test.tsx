import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { makeBlock, type PrintTemplate } from '../../../../../services/templates';
import { usePrintTemplatesStore } from '../../../../../stores/printTemplates';
import EditorScreen from './[id]';

const api = vi.hoisted(() => ({
  orders: { list: vi.fn(), get: vi.fn() },
  themes: { list: vi.fn() },
  templates: { list: vi.fn(), create: vi.fn(), update: vi.fn(), delete: vi.fn(), get: vi.fn() },
}));
vi.mock('../../../../../services/api/orders', () => ({ orderAPI: api.orders }));
vi.mock('../../../../../services/api/themes', () => ({ themeAPI: api.themes }));
vi.mock('@/services/api/printTemplates', () => ({ printTemplateAPI: api.templates }));

function open(template: PrintTemplate, others: PrintTemplate[] = []) {
  api.orders.list.mockResolvedValue({ data: { orders: [] } });
  api.themes.list.mockResolvedValue({ data: { themes: [] } });
  usePrintTemplatesStore.setState({ templates: [template, ...others], hasFetched: true });
  render(
    <MemoryRouter initialEntries={[`/t/${template._id}`]}>
      <Routes>
        <Route path="/t/:id" element={<EditorScreen />} />
      </Routes>
    </MemoryRouter>,
  );
}

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const receipt = (over: Partial<PrintTemplate> = {}): PrintTemplate => ({
  _id: 'r1',
  type: 'receipt',
  name: 'Till roll',
  settings: {},
  ...over,
});

describe('template editor', () => {
  it('refuses a blank name and keeps the changes unsaved', async () => {
    open(receipt());
    await act(async () => {});
    fireEvent.change(screen.getByPlaceholderText('Template name'), { target: { value: '   ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(screen.getByText("Name can't be empty.")).toBeTruthy();
    expect(api.templates.update).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Save' })).toBeTruthy();
  });

  it('saves as the default and takes the mark from the other template of the type', async () => {
    api.templates.update.mockResolvedValue(undefined);
    open(receipt(), [
      receipt({ _id: 'r0', name: 'Old', is_default: true }),
      { ...receipt({ _id: 'i1', is_default: true }), type: 'invoice' },
    ]);
    await act(async () => {});
    fireEvent.click(screen.getByRole('switch', { name: 'Default for receipt' }));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    });
    expect(api.templates.update).toHaveBeenCalledWith(
      'r1',
      expect.objectContaining({ name: 'Till roll', is_default: true }),
    );
    const marks = Object.fromEntries(
      usePrintTemplatesStore.getState().templates.map((t) => [t._id, Boolean(t.is_default)]),
    );
    expect(marks).toEqual({ r1: true, r0: false, i1: true });
    expect(screen.getByRole('button', { name: 'Saved' })).toBeTruthy();
  });

  it('hides "Add note" at 12 blocks and "Add row" at 20 rows', async () => {
    const kv = {
      ...makeBlock('key_value'),
      rows: Array.from({ length: 19 }, () => ({ key: 'k', value: 'v' })),
    };
    const blocks = [kv, ...Array.from({ length: 10 }, () => makeBlock('spacer'))];
    open(receipt({ settings: { blocks } }));
    await act(async () => {});
    fireEvent.click(screen.getByRole('button', { name: 'Add row' }));
    expect(screen.queryByRole('button', { name: 'Add row' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Add note' }));
    expect(screen.queryByRole('button', { name: 'Add note' })).toBeNull();
    expect(screen.getByText('Note')).toBeTruthy();
  });
});
