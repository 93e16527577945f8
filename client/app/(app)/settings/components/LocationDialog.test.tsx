import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { placesAPI } from '../../../../services/api/search';
import { draftFor } from '../lib/locations';
import { LocationDialog } from './LocationDialog';

type Reply = Awaited<ReturnType<typeof placesAPI.autocomplete>>;
const reply = (data: unknown) => ({ data, status: 200, headers: new Headers() }) as unknown as Reply;

function open(onSave = vi.fn()) {
  render(
    <LocationDialog
      mode="add"
      initial={draftFor(null, 'KE', 0)}
      sellerCountry="KE"
      saving={false}
      onSave={onSave}
      onDelete={vi.fn()}
      onClose={vi.fn()}
    />,
  );
  return onSave;
}

beforeEach(() => vi.useFakeTimers());
// Lets settled replies render without moving the clock.
const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the location dialog', () => {
  it('searches 300 ms after the second character, and only once for quick typing', async () => {
    const search = vi.spyOn(placesAPI, 'autocomplete').mockResolvedValue(reply({ predictions: [] }));
    open();
    const field = screen.getByLabelText('Address');
    fireEvent.change(field, { target: { value: 'W' } });
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(search).not.toHaveBeenCalled();
    fireEvent.change(field, { target: { value: 'We' } });
    await act(() => vi.advanceTimersByTimeAsync(200));
    fireEvent.change(field, { target: { value: 'Wes' } });
    await act(() => vi.advanceTimersByTimeAsync(299));
    expect(search).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(search).toHaveBeenCalledTimes(1);
    expect(search).toHaveBeenCalledWith('Wes', 'KE', 'address');
    await flush();
    expect(screen.getByText('No matching addresses found')).toBeTruthy();
  });

  it('takes a suggestion without a place id as the address but sets no pin', async () => {
    vi.spyOn(placesAPI, 'autocomplete').mockResolvedValue(
      reply({ predictions: [{ name: 'Moi Avenue', formatted_address: 'Nairobi CBD, Nairobi, Kenya' }] }),
    );
    const details = vi.spyOn(placesAPI, 'details');
    const onSave = open();
    fireEvent.change(screen.getByLabelText('Location name'), { target: { value: '  CBD  ' } });
    fireEvent.change(screen.getByLabelText('Address'), { target: { value: 'Moi' } });
    await act(() => vi.advanceTimersByTimeAsync(300));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: /Moi Avenue/ }));
    expect(details).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Use my current location' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Add location' }));
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({
        name: '  CBD  ',
        address: 'Moi Avenue',
        city: 'Nairobi CBD, Nairobi, Kenya',
        pin: null,
      }),
    );
  });

  it('keeps the save button disabled for a name of blanks', () => {
    open();
    fireEvent.change(screen.getByLabelText('Location name'), { target: { value: '   ' } });
    expect((screen.getByRole('button', { name: 'Add location' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
