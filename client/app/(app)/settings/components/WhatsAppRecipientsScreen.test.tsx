import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { notificationPreferencesAPI, whatsappRecipientsAPI } from '../../../../services/api/notifications';
import { WhatsAppRecipientsScreen } from './WhatsAppRecipientsScreen';

const NUMBER = {
  id: 'r1',
  phone_e164: '+254712345678',
  label: 'Ops line',
  is_verified: true,
  is_active: true,
  is_primary: true,
};

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the WhatsApp numbers screen', () => {
  it('shows a failed load with a retry, then the numbers', async () => {
    vi.spyOn(notificationPreferencesAPI, 'catalog').mockResolvedValue({ events: [] });
    const list = vi
      .spyOn(whatsappRecipientsAPI, 'list')
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValueOnce({ items: [NUMBER] });
    render(<WhatsAppRecipientsScreen />);
    await screen.findByText("Couldn't load your WhatsApp numbers");
    expect(screen.queryByText('Get order alerts on WhatsApp')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await screen.findByText('+254 712 345 678');
    expect(list).toHaveBeenCalledTimes(2);
  });

  it('a failed add on an empty list keeps the empty state, not a load failure', async () => {
    vi.spyOn(notificationPreferencesAPI, 'catalog').mockResolvedValue({ events: [] });
    vi.spyOn(whatsappRecipientsAPI, 'list').mockResolvedValue({ items: [] });
    vi.spyOn(whatsappRecipientsAPI, 'add').mockRejectedValue(new Error('Service unavailable'));
    render(<WhatsAppRecipientsScreen />);
    await screen.findByText('Get order alerts on WhatsApp');
    fireEvent.click(screen.getByRole('button', { name: 'Add business WhatsApp' }));
    fireEvent.change(screen.getByLabelText('Phone number'), { target: { value: '+254 712 345 678' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send verification code' }));
    await waitFor(() => expect(whatsappRecipientsAPI.add).toHaveBeenCalled());
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Send verification code' })).toHaveProperty(
        'disabled',
        false,
      ),
    );
    expect(screen.getByText('Get order alerts on WhatsApp')).toBeTruthy();
    expect(screen.queryByText("Couldn't load your WhatsApp numbers")).toBeNull();
  });

  it('refuses a number of six digits before any request', async () => {
    vi.spyOn(notificationPreferencesAPI, 'catalog').mockResolvedValue({ events: [] });
    vi.spyOn(whatsappRecipientsAPI, 'list').mockResolvedValue({ items: [] });
    const add = vi.spyOn(whatsappRecipientsAPI, 'add');
    render(<WhatsAppRecipientsScreen />);
    fireEvent.click(await screen.findByRole('button', { name: 'Add number' }));
    fireEvent.change(screen.getByLabelText('Phone number'), { target: { value: '+254 712' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send verification code' }));
    await screen.findByText('Invalid phone number — include the country code');
    expect(add).not.toHaveBeenCalled();
  });

  it('disables Add number at five numbers and enables it again after a deletion', async () => {
    vi.spyOn(notificationPreferencesAPI, 'catalog').mockResolvedValue({ events: [] });
    const five = [1, 2, 3, 4, 5].map((n) => ({
      ...NUMBER,
      id: `r${n}`,
      phone_e164: `+25471234567${n}`,
      is_primary: n === 1,
    }));
    vi.spyOn(whatsappRecipientsAPI, 'list').mockResolvedValue({ items: five });
    vi.spyOn(whatsappRecipientsAPI, 'softDelete').mockResolvedValue();
    render(<WhatsAppRecipientsScreen />);
    await screen.findByText('+254 712 345 675');
    expect(screen.getByRole('button', { name: 'Add number' })).toHaveProperty('disabled', true);
    fireEvent.keyDown(screen.getByRole('button', { name: 'Actions for Ops line · +254 712 345 675' }), {
      key: 'Enter',
    });
    fireEvent.click(await screen.findByRole('menuitem', { name: 'Delete' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.queryByText('+254 712 345 675')).toBeNull());
    expect(screen.getByRole('button', { name: 'Add number' })).toHaveProperty('disabled', false);
  });
});
