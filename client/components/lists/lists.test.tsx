import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ColumnList } from './ColumnList';
import type { ListColumn, ListSort } from './columns';
import { ListTable } from './ListTable';
import { moveItem, useDragReorder } from './useDragReorder';

afterEach(cleanup);

type Key = 'name' | 'total' | 'note';
const COLUMNS: ListColumn<Key, 'name' | 'total'>[] = [
  { key: 'name', label: 'Name', visible: true, sort: 'name' },
  { key: 'total', label: 'Total', visible: true, sort: 'total' },
  { key: 'note', label: 'Note', visible: false },
];

function Columns({ onChange }: { onChange: (keys: string[]) => void }) {
  const [columns, setColumns] = useState(COLUMNS);
  return (
    <ColumnList
      label="Columns"
      columns={columns}
      onColumns={(next) => {
        setColumns(next);
        onChange(next.map((c) => `${c.key}${c.visible ? '' : '-'}`));
      }}
    />
  );
}

const entries = () => within(screen.getByRole('list', { name: 'Columns' })).getAllByRole('listitem');

function drag(from: HTMLElement, to: HTMLElement) {
  fireEvent.dragStart(from);
  fireEvent.dragOver(to);
  fireEvent.drop(to);
}

describe('column list', () => {
  it('moves a dropped column to where it fell and ticks columns on and off', () => {
    const changed = vi.fn();
    render(<Columns onChange={changed} />);
    drag(entries()[2] as HTMLElement, entries()[0] as HTMLElement);
    expect(changed).toHaveBeenLastCalledWith(['note-', 'name', 'total']);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Note' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Total' }));
    expect(changed).toHaveBeenLastCalledWith(['note', 'name', 'total-']);
  });

  it('marks the entry a column is held over', () => {
    render(<Columns onChange={() => undefined} />);
    fireEvent.dragStart(entries()[0] as HTMLElement);
    fireEvent.dragOver(entries()[1] as HTMLElement);
    expect(entries().map((e) => e.dataset.over)).toEqual(['false', 'true', 'false']);
  });
});

function Tiles({ enabled, onMove }: { enabled: boolean; onMove: (from: number, to: number) => void }) {
  const dragProps = useDragReorder(onMove, enabled);
  return (
    <ul aria-label="Tiles">
      {['a', 'b'].map((t, i) => (
        <li key={t} {...dragProps(i)}>
          {t}
        </li>
      ))}
    </ul>
  );
}

describe('drag reordering', () => {
  it.each([
    [true, [[1, 0]]],
    [false, []],
  ])('with dragging enabled %s reports %j', (enabled, moves) => {
    const onMove = vi.fn();
    render(<Tiles enabled={enabled} onMove={onMove} />);
    const [a, b] = screen.getAllByRole('listitem') as [HTMLElement, HTMLElement];
    expect(a.draggable).toBe(enabled);
    drag(b, a);
    expect(onMove.mock.calls).toEqual(moves);
  });

  it.each([
    [0, 2, ['b', 'c', 'a']],
    [2, 0, ['c', 'a', 'b']],
    [1, 1, ['a', 'b', 'c']],
    [-1, 0, ['a', 'b', 'c']],
    [0, 3, ['a', 'b', 'c']],
  ])('moveItem %d to %d', (from, to, out) => expect(moveItem(['a', 'b', 'c'], from, to)).toEqual(out));
});

interface Row {
  _id: string;
  name: string;
  total: number;
}
const ROWS: Row[] = [
  { _id: 'r1', name: 'Amina', total: 10 },
  { _id: 'r2', name: 'Baraka', total: 20 },
];

function Table(props: {
  selected?: ReadonlySet<string>;
  sort?: ListSort<'name' | 'total'>;
  onSelect?: (id: string, on: boolean) => void;
  onSelectAll?: (on: boolean) => void;
  onSortBy?: (field: 'name' | 'total') => void;
  onOpen?: (id: string) => void;
}) {
  return (
    <ListTable
      label="People"
      classPrefix="t"
      rows={ROWS}
      columns={COLUMNS}
      sort={props.sort ?? { field: 'total', direction: 'asc' }}
      onSortBy={props.onSortBy ?? (() => undefined)}
      selected={props.selected ?? new Set()}
      onSelect={props.onSelect ?? (() => undefined)}
      onSelectAll={props.onSelectAll ?? (() => undefined)}
      selectAllLabel="Select all people"
      selectLabel={(r) => `Select ${r.name}`}
      cell={(c, r) => (c.key === 'note' ? 'note' : String(r[c.key]))}
      onOpen={props.onOpen ?? (() => undefined)}
    />
  );
}

describe('list table', () => {
  it('shows the visible columns only, with the current sort on its header', () => {
    render(<Table sort={{ field: 'total', direction: 'asc' }} />);
    const headers = screen.getAllByRole('columnheader').slice(1);
    expect(headers.map((h) => h.textContent)).toEqual(['Name', 'Total ↑']);
    expect(headers.map((h) => h.getAttribute('aria-sort'))).toEqual([null, 'ascending']);
    expect(screen.queryByText('note')).toBeNull();
  });

  it('sorts by a tapped header and opens a tapped row, but not when its box is ticked', () => {
    const onSortBy = vi.fn();
    const onOpen = vi.fn();
    const onSelect = vi.fn();
    render(<Table onSortBy={onSortBy} onOpen={onOpen} onSelect={onSelect} />);
    fireEvent.click(screen.getByRole('button', { name: 'Name' }));
    expect(onSortBy).toHaveBeenCalledWith('name');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Select Baraka' }));
    expect(onSelect).toHaveBeenCalledWith('r2', true);
    expect(onOpen).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('Amina'));
    expect(onOpen).toHaveBeenCalledWith('r1');
  });

  it.each([
    [new Set<string>(), true],
    [new Set(['r1']), true],
    [new Set(['r1', 'r2']), false],
  ])('the header box with %j ticked asks for all: %s', (selected, on) => {
    const onSelectAll = vi.fn();
    render(<Table selected={selected} onSelectAll={onSelectAll} />);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Select all people' }));
    expect(onSelectAll).toHaveBeenCalledWith(on);
  });
});
