import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CartLine } from '../../services/till/cart';
import { takeSnapshot } from '../../services/tender/sale';

vi.mock('../../stores/auth', async () => {
  const { create } = await import('zustand');
  const useAuthStore = create(() => ({ seller: { _id: 's1', split_payments: true } }));
  return { useAuthStore };
});

const { TenderSheet } = await import('./TenderSheet');
const { tenderSession } = await import('../../stores/tender');

const line: CartLine = { key: 'p1', product_id: 'p1', title: 'Rice 5kg', price: 1000, quantity: 1 };
const sale = {
  clientUuid: 'cu1',
  orderId: 'o1',
  orderNumber: 'TND-1',
  receiptUrl: 'https://r.test/r/cu1',
  total: 1015,
};

function mount(kiosk: boolean, onComplete = vi.fn()) {
  render(
    <MemoryRouter>
      <TenderSheet
        visible
        lines={[line]}
        customer={null}
        discount={{ mode: 'amount', value: 0 }}
        note=""
        sellerId="s1"
        kiosk={kiosk}
        onClose={vi.fn()}
        onComplete={onComplete}
        onPaymentInFlight={vi.fn()}
      />
    </MemoryRouter>,
  );
  return onComplete;
}

function completeSale() {
  act(() => {
    tenderSession.setState({
      completed: {
        sale,
        snapshot: takeSnapshot({
          lines: [line],
          customer: null,
          discount: { mode: 'amount', value: 0 },
          note: '',
          location: null,
          taxId: '',
          promoterCode: '',
          seller: null,
        }),
        method: 'mpesa',
        mpesaReceipt: 'QWE1',
        change: 0,
        offline: false,
      },
    });
  });
}

beforeEach(() => {
  tenderSession.actions.reset();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the tender sheet at the till', () => {
  it('shows what each method records and gates the confirm button', () => {
    mount(false);
    expect(screen.getByRole('button', { name: 'Cash Ksh 1,000' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'M-Pesa Ksh 1,015' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Card Ksh 1,029' })).toBeTruthy();
    const select = screen.getByRole('button', { name: 'Select payment method' }) as HTMLButtonElement;
    expect(select.disabled).toBe(true);

    fireEvent.click(screen.getByRole('button', { name: 'Cash Ksh 1,000' }));
    const confirm = () =>
      screen.getByRole('button', { name: 'Confirm cash · Ksh 1,000' }) as HTMLButtonElement;
    expect(confirm().disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Exact' }));
    expect(confirm().disabled).toBe(false);

    fireEvent.click(screen.getByRole('checkbox', { name: /Business sale \(B2B\)/ }));
    expect(confirm().disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Card Ksh 1,029' }));
    expect(
      (screen.getByRole('button', { name: 'Generate QR · Ksh 1,029' }) as HTMLButtonElement).disabled,
    ).toBe(true);
  });

  it('offers the receipt link and "New sale" on the success screen', () => {
    const onComplete = mount(false);
    completeSale();
    expect(screen.getByText('M-Pesa QWE1')).toBeTruthy();
    expect(screen.getByText('Paid via M-Pesa - KRA eTIMS receipt is generated automatically.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Copy receipt link' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'New sale' }));
    expect(onComplete).toHaveBeenCalledWith(sale);
  });
});

describe('leaving and sharing', () => {
  it('starts the next sale when the success screen is closed, as "New sale" does', () => {
    const onComplete = mount(false);
    completeSale();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onComplete).toHaveBeenCalledWith(sale);
  });

  it('copies the payment link where there is no share sheet, and says so', async () => {
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    mount(false);
    act(() => {
      tenderSession.setState({
        card: {
          orderId: 'c1',
          orderNumber: 'TND-7',
          amount: 1029,
          authorizationUrl: 'https://pay.test/c1',
          reference: 'R1',
          receiptUrl: '',
          deadline: Date.now() + 300_000,
          snapshot: takeSnapshot({
            lines: [line],
            customer: null,
            discount: { mode: 'amount', value: 0 },
            note: '',
            location: null,
            taxId: '',
            promoterCode: '',
            seller: null,
          }),
        },
      });
    });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Share payment link' }));
    });
    expect(writeText).toHaveBeenCalledWith('https://pay.test/c1');
    expect(screen.getByRole('button', { name: 'Payment link copied' })).toBeTruthy();
    act(() => tenderSession.setState({ card: null }));
  });
});

describe('the tender sheet at the kiosk', () => {
  it('has no cash and no confirm button', () => {
    mount(true);
    expect(screen.queryByRole('button', { name: /^Cash/ })).toBeNull();
    expect(screen.queryByRole('button', { name: /^Confirm|^Select payment/ })).toBeNull();
    expect(screen.getByText('Buying for a business?')).toBeTruthy();
  });

  it('closes the success screen by itself after 8 s, without a receipt link', () => {
    vi.useFakeTimers();
    const onComplete = mount(true);
    completeSale();
    expect(screen.queryByRole('button', { name: 'Copy receipt link' })).toBeNull();
    expect(screen.getByText('Next customer in a few seconds…')).toBeTruthy();
    act(() => void vi.advanceTimersByTime(7_999));
    expect(onComplete).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onComplete).toHaveBeenCalledWith(sale);
  });

  it('asks for a staff member when offline', () => {
    const onLine = vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    mount(true);
    expect(screen.getByText('Payments are unavailable right now — please call a staff member.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: /^M-Pesa/ })).toBeNull();
    onLine.mockRestore();
  });
});
