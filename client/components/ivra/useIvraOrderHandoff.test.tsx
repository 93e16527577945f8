import { act, renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { IVRA_ORDER_DRAFTS } from '../../services/ivra/drafts';
import { setIvraDraftAccess, useIvraOrderDraftStore } from '../../stores/ivraDrafts';
import { IVRA_ORDER_APPLIED, useIvraOrderHandoff } from './useIvraOrderHandoff';

const HEX = (c: string) => c.repeat(24);
const draft = { type: 'order_draft', customer_id: HEX('c'), items: [{ product_id: HEX('1'), quantity: 2 }] };
const lookups = {
  customer: async () => ({ _id: HEX('c'), first_name: 'Wanjiku' }),
  product: async () => ({ _id: HEX('1'), title: 'Sugar 1kg', price: 185 }),
};

beforeEach(() => {
  setIvraDraftAccess('s:s', () => true);
  useIvraOrderDraftStore.getState().clear();
});

describe('useIvraOrderHandoff', () => {
  it('asks before replacing work in progress, then fills the form and uses the draft up', async () => {
    const key = useIvraOrderDraftStore.getState().stage(draft);
    const apply = vi.fn();
    const { result } = renderHook(() =>
      useIvraOrderHandoff({ param: [key], lookups, apply, hasWork: true, busy: false }),
    );
    expect(result.current.status).toBe('pending');
    act(() => result.current.replace());
    await waitFor(() => expect(result.current.status).toBe('ready'));
    expect(result.current.message).toBe(IVRA_ORDER_APPLIED);
    expect(apply.mock.calls[0]?.[0].lines).toEqual([
      { product_id: HEX('1'), title: 'Sugar 1kg', price: 185, quantity: 2 },
    ]);
    expect(() => useIvraOrderDraftStore.getState().peek(key)).toThrow(IVRA_ORDER_DRAFTS.expiredMessage);
  });

  it.each([
    [['a', 'b'], 'Invalid Ivra order draft link.'],
    [[HEX('9')], IVRA_ORDER_DRAFTS.expiredMessage],
  ])('refuses the link %j', (param, message) => {
    const { result } = renderHook(() =>
      useIvraOrderHandoff({ param, lookups, apply: vi.fn(), hasWork: false, busy: false }),
    );
    expect(result.current).toMatchObject({ status: 'error', message });
  });

  it('keeps the current order and discards the draft', () => {
    const key = useIvraOrderDraftStore.getState().stage(draft);
    const apply = vi.fn();
    const { result } = renderHook(() =>
      useIvraOrderHandoff({ param: [key], lookups, apply, hasWork: true, busy: false }),
    );
    act(() => result.current.keep());
    expect(result.current.status).toBe('idle');
    expect(apply).not.toHaveBeenCalled();
    expect(useIvraOrderDraftStore.getState().entries).toEqual([]);
  });
});
