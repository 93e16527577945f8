import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../../../components';
import { ApiError } from '../../../../services/api/http';
import NewInvoiceScreen from './new';

const api = vi.hoisted(() => ({
  searchCustomers: vi.fn(),
  unbilledOrders: vi.fn(),
  create: vi.fn(),
  send: vi.fn(),
}));
vi.mock('../../../../services/api', async (actual) => ({
  ...(await actual<object>()),
  invoiceAPI: api,
}));

const request = { method: 'POST' as const, url: '/invoices', headers: {} };
const noAnswer = () => new ApiError('timeout', 'ERR_TIMEOUT', request);
const refused = (status: number, error: string) =>
  new ApiError(error, 'ERR_BAD_RESPONSE', request, { status, data: { error }, headers: new Headers() });

const buyer = {
  _id: 'c1',
  name: 'Juma Traders Ltd',
  email: 'accounts@juma.demo',
  phone: '',
  kra_pin: 'P052222222R',
  default_address: '',
  currency: 'KES',
  tax_exempt: false,
  store_credit_kes: 0,
};
const order = { _id: 'o1', order_number: 'TND-1167', item_count: 2, total: 2100, tax: 0, currency: 'KES' };
const saved = {
  _id: 'inv1',
  invoice_number: 'INV-0004',
  status: 'draft',
  stored_status: 'draft',
  total: 2100,
};

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  useToastStore.setState({ toasts: [] });
});

function open(search: string) {
  render(
    <MemoryRouter initialEntries={[`/tools/invoices/new${search}`]}>
      <Routes>
        <Route path="/tools/invoices/new" element={<NewInvoiceScreen />} />
        <Route path="/tools/invoices/:id" element={<p>Invoice page</p>} />
      </Routes>
    </MemoryRouter>,
  );
}

describe('saving a new invoice', () => {
  it('opens for a customer with their order ticked, and lands on the draft when sending fails', async () => {
    api.searchCustomers.mockResolvedValue({ data: { customers: [buyer] } });
    api.unbilledOrders.mockResolvedValue({ data: { orders: [order] } });
    api.create.mockResolvedValue({ data: saved });
    api.send.mockRejectedValue(refused(502, 'The mail service is down'));
    open('?prefill_buyer=c1&prefill_order=o1');
    const tick = await screen.findByRole('checkbox', { name: 'Invoice order TND-1167' });
    expect(tick.getAttribute('aria-checked')).toBe('true');
    expect(api.searchCustomers).toHaveBeenCalledWith('c1');

    fireEvent.click(screen.getAllByRole('button', { name: 'Save & send' })[0] as HTMLElement);
    await screen.findByText('Invoice page');
    const body = api.create.mock.calls[0]?.[0] as Record<string, unknown>;
    expect(body).toMatchObject({ buyer_id: 'c1', linked_order_ids: ['o1'], items: [] });
    expect(api.send).toHaveBeenCalledWith('inv1', expect.any(String));
    expect(useToastStore.getState().toasts).toMatchObject([
      { title: 'Saved as draft', description: 'The mail service is down' },
    ]);
  });

  it('resends a create that got no answer under the same key, and a new one after a refusal', async () => {
    api.create.mockRejectedValueOnce(noAnswer()).mockRejectedValueOnce(refused(400, 'Nope'));
    open('');
    fireEvent.change(screen.getByLabelText('Customer or business name'), { target: { value: 'Walk-in' } });
    fireEvent.change(screen.getByLabelText('Line 1 description'), { target: { value: 'Repairs' } });
    fireEvent.change(screen.getByLabelText('Line 1 rate'), { target: { value: '800' } });
    const save = () =>
      fireEvent.click(screen.getAllByRole('button', { name: 'Save draft' })[0] as HTMLElement);
    save();
    await screen.findByText("Can't reach the server. Check the connection.");
    save();
    await screen.findByText('Nope');
    api.create.mockResolvedValueOnce({ data: saved });
    save();
    await screen.findByText('Invoice page');
    const keys = api.create.mock.calls.map((c) => (c[0] as { client_uuid: string }).client_uuid);
    expect(keys[0]).toBe(keys[1]);
    expect(keys[2]).not.toBe(keys[1]);
  });
});
