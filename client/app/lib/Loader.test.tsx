import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Loader } from './Loader';

afterEach(cleanup);

describe('Loader', () => {
  it('is ready once the wordmark loaded', () => {
    const onReady = vi.fn();
    render(<Loader onReady={onReady} />);
    expect(screen.getByRole('progressbar', { name: 'Loading Tendora' })).toBeTruthy();
    expect(onReady).not.toHaveBeenCalled();
    fireEvent.load(screen.getByRole('img', { name: 'Tendora' }));
    expect(onReady).toHaveBeenCalledOnce();
    expect(screen.queryByText('Could not load the Tendora logo.')).toBeNull();
  });

  it('says so when the wordmark fails, and still counts as ready', () => {
    const onReady = vi.fn();
    render(<Loader onReady={onReady} />);
    fireEvent.error(screen.getByRole('img', { name: 'Tendora' }));
    expect(screen.getByText('Could not load the Tendora logo.')).toBeTruthy();
    expect(onReady).toHaveBeenCalledOnce();
  });
});
