import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { AnalyticsPeriod } from '../../services/analytics/figures';
import { usePeriodRecord } from './usePeriodRecord';

afterEach(cleanup);

// Replies the test settles by hand, in any order.
function pending() {
  const calls: { period: AnalyticsPeriod; resolve: (v: string) => void; reject: (e: Error) => void }[] = [];
  const fetch = (period: AnalyticsPeriod) =>
    new Promise<string>((resolve, reject) => calls.push({ period, resolve, reject }));
  return { calls, fetch };
}

describe('usePeriodRecord', () => {
  it('keeps only the reply for the latest chosen period', async () => {
    const { calls, fetch } = pending();
    const { result } = renderHook(() => usePeriodRecord(fetch));
    await act(async () => calls[0]?.resolve('month'));
    act(() => result.current.setPeriod('7d'));
    act(() => result.current.setPeriod('90d'));
    // The 90-day reply lands first; the late 7-day one must not replace it.
    await act(async () => calls[2]?.resolve('quarter'));
    await act(async () => calls[1]?.resolve('week'));
    expect(result.current.data).toBe('quarter');
    expect(result.current.period).toBe('90d');
    expect(result.current.isLoading).toBe(false);
  });

  it('shows the error of a failed switch and puts the shown period back', async () => {
    const { calls, fetch } = pending();
    const { result } = renderHook(() => usePeriodRecord(fetch));
    await act(async () => calls[0]?.resolve('month'));
    act(() => result.current.setPeriod('7d'));
    expect(result.current.isLoading).toBe(true);
    expect(result.current.period).toBe('7d');
    await act(async () => calls[1]?.reject(new Error('Figures are resting')));
    expect(result.current.data).toBe('month');
    expect(result.current.period).toBe('30d');
    expect(result.current.error).toBe('Figures are resting');
  });

  it('refreshes silently: a failure changes nothing on screen', async () => {
    const { calls, fetch } = pending();
    const { result } = renderHook(() => usePeriodRecord(fetch));
    await act(async () => calls[0]?.resolve('month'));
    act(() => result.current.refresh());
    expect(result.current.isLoading).toBe(false);
    await act(async () => calls[1]?.reject(new Error('down')));
    expect(result.current.error).toBeNull();
    act(() => result.current.refresh());
    await act(async () => calls[2]?.resolve('month, later'));
    await waitFor(() => expect(result.current.data).toBe('month, later'));
  });
});
