import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandPalette } from './CommandPalette';
import { NO_RESULTS, type PaletteResults } from './palette';

const search = vi.hoisted(() => vi.fn<(q: string) => Promise<PaletteResults>>());
vi.mock('./palette', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./palette')>()),
  searchEverything: search,
}));

function Where() {
  return <output aria-label="Path">{useLocation().pathname}</output>;
}

function mount(onClose = vi.fn()) {
  render(
    <MemoryRouter>
      <Routes>
        <Route path="*" element={<Where />} />
      </Routes>
      <CommandPalette visible onClose={onClose} />
    </MemoryRouter>,
  );
  return { input: screen.getByRole('combobox', { name: 'Search or jump to' }), onClose };
}

const type = async (input: HTMLElement, value: string) => {
  fireEvent.change(input, { target: { value } });
  await act(async () => {
    await vi.advanceTimersByTimeAsync(250);
  });
};

beforeEach(() => {
  vi.useFakeTimers();
  search.mockReset().mockResolvedValue(NO_RESULTS);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('command palette', () => {
  it('never searches one character and says "Nothing matches" only after a finished empty search', async () => {
    const { input } = mount();
    await type(input, 'z');
    expect(search).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: 'zq' } });
    expect(screen.queryByText(/Nothing matches/)).toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(249);
    });
    expect(search).not.toHaveBeenCalled();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(search).toHaveBeenCalledWith('zq');
    expect(screen.getByText('Nothing matches “zq”')).toBeTruthy();
  });

  it('clamps the highlight, opens the row with Enter and does nothing on Enter without rows', async () => {
    search.mockResolvedValue({
      ...NO_RESULTS,
      products: [
        { kind: 'product', id: 'p1', title: 'Solar Lantern', detail: 'active', target: '/product/p1' },
      ],
    });
    const { input, onClose } = mount();
    await type(input, 'solar');
    const options = () => screen.getAllByRole('option');
    expect(options().map((o) => o.textContent)).toEqual(['Solar Lanternactive']);
    fireEvent.keyDown(input, { key: 'ArrowDown' });
    fireEvent.keyDown(input, { key: 'ArrowDown' });
    expect(options()[0]?.getAttribute('aria-selected')).toBe('true');
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onClose).toHaveBeenCalledTimes(1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(80);
    });
    expect(screen.getByRole('status', { name: 'Path' }).textContent).toBe('/product/p1');

    search.mockResolvedValue(NO_RESULTS);
    await type(input, 'qqqq');
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('lists the jump-to entries for an empty query and closes on Escape', () => {
    const { input, onClose } = mount();
    expect(screen.getAllByRole('option')[0]?.textContent).toContain('Home');
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(onClose).toHaveBeenCalled();
  });
});
