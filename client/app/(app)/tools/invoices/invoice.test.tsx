import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../../../components';
import { ApiError } from '../../../../services/api/http';
import InvoiceScreen from './[id]';

const api = vi.hoisted(() => ({ get: vi.fn(), deleteDraft: vi.fn(), markPaid: vi.fn(), send: vi.fn() }));
vi.mock('../../../../services/api', async (actual) => ({
  ...(await actual<object>()),
  invoiceAPI: api,
}));

const request = { method: 'POST' as const, url: '/invoices/x', headers: {} };
const refused = (error: string) =>
  new ApiError(error, 'ERR_BAD_RESPONSE', request, { status: 409, data: { error }, headers: new Headers() });

const base = {
  _id: 'inv1',
  invoice_number: 'INV-0009',
  total: 1250,
  currency: 'KES',
  customer: { name: 'Juma Traders Ltd', email: 'accounts@juma.demo' },
  items: [{ description: 'Crates', quantity: 5, unit_price: 250, amount: 1250 }],
  events: [
    { action: 'created', timestamp: '2026-12-01T08:00:00.000Z' },
    { action: 'reminder_sent', note: 'accounts@juma.demo', timestamp: '2026-12-05T08:00:00.000Z' },
    { action: 'payment_failed', timestamp: '2026-12-06T08:00:00.000Z' },
  ],
};

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  useToastStore.setState({ toasts: [] });
});

function open() {
  render(
    <MemoryRouter initialEntries={['/tools/invoices/inv1']}>
      <Routes>
        <Route path="/tools/invoices/:id" element={<InvoiceScreen />} />
        <Route path="/tools/invoices" element={<p>Invoices list</p>} />
      </Routes>
    </MemoryRouter>,
  );
}

describe('the invoice page', () => {
  it('offers a draft sending and deleting, and says why a delete failed', async () => {
    api.get.mockResolvedValue({ data: { ...base, status: 'draft', stored_status: 'draft' } });
    api.deleteDraft.mockRejectedValueOnce(
      refused('Only a draft can be deleted. Void a sent invoice instead.'),
    );
    open();
    await screen.findByRole('button', { name: 'Send invoice' });
    expect(screen.queryByRole('button', { name: 'Mark paid' })).toBeNull();
    // Newest first, known actions by their label and others by their key.
    const activity = screen.getByRole('list');
    expect(
      within(activity)
        .getAllByRole('listitem')
        .map((li) => li.firstChild?.textContent),
    ).toEqual(['payment_failed', 'Reminder sent — accounts@juma.demo', 'Invoice created']);
    fireEvent.click(screen.getByRole('button', { name: 'Delete draft' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(within(dialog).getByText("Delete draft INV-0009? This can't be undone.")).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete draft' }));
    await vi.waitFor(() =>
      expect(useToastStore.getState().toasts).toMatchObject([
        {
          title: "Couldn't delete",
          description: 'Only a draft can be deleted. Void a sent invoice instead.',
        },
      ]),
    );
    api.deleteDraft.mockResolvedValueOnce({ data: { success: true } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete draft' }));
    await screen.findByText('Invoices list');
  });

  it('marks a sent, overdue invoice paid after confirming its number and total', async () => {
    api.get.mockResolvedValue({
      data: { ...base, status: 'overdue', stored_status: 'sent', days_overdue: 3, pay_url: 'http://x/i/abc' },
    });
    api.markPaid.mockResolvedValue({ data: {} });
    open();
    await screen.findByText('Overdue · 3 days');
    expect(screen.getByRole('button', { name: 'Copy pay link' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Mark paid' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(
      within(dialog).getByText(
        'Mark INV-0009 (KES 1,250) as paid? Use this when the customer paid outside Tendora.',
      ),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Mark paid' }));
    await vi.waitFor(() => expect(api.markPaid).toHaveBeenCalledWith('inv1'));
    await vi.waitFor(() =>
      expect(useToastStore.getState().toasts).toMatchObject([
        { title: 'Done', description: 'Marked as paid.' },
      ]),
    );
    expect(api.get).toHaveBeenCalledTimes(2);
  });
});
