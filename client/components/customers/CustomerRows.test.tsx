import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { DEFAULT_SORT } from '../../services/customers';
import type { Customer } from '../../services/records';
import { CustomerRows, type CustomerRowsProps } from './CustomerRows';

afterEach(cleanup);

const amina: Customer = { _id: 'a'.repeat(24), first_name: 'Amina', last_name: 'Odhiambo' };

function rows(over: Partial<CustomerRowsProps>) {
  const props: CustomerRowsProps = {
    rows: [],
    sort: DEFAULT_SORT,
    onSortBy: () => undefined,
    selectable: true,
    selected: new Set(),
    onSelect: () => undefined,
    onSelectAll: () => undefined,
    onOpen: () => undefined,
    loading: false,
    error: null,
    onRetry: () => undefined,
    compact: false,
    empty: { title: 'No customers yet', text: 'Add one.' },
    ...over,
  };
  return render(<CustomerRows {...props} />).container;
}

describe('CustomerRows', () => {
  it.each([
    [
      'placeholders while the first load runs',
      { loading: true },
      (c: HTMLElement) => c.querySelector('[aria-busy="true"]'),
    ],
    ['the failure with no rows to show', { error: 'Network down' }, () => screen.queryByText('Network down')],
    ['the empty state', {}, () => screen.queryByText('No customers yet')],
    [
      'rows kept from an earlier load when a reload fails, without the failure',
      { rows: [amina], loading: true, error: 'Network down' },
      () => !screen.queryByText('Network down') && screen.queryByRole('table', { name: 'Customers' }),
    ],
  ] as const)('shows %s', (_case, over, shown) => {
    const container = rows(over);
    expect(shown(container)).toBeTruthy();
  });
});
