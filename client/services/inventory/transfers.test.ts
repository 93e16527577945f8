import { describe, expect, it } from 'vitest';
import {
  addDraftLine,
  batchState,
  canSaveDraft,
  clampQuantity,
  createPayload,
  manifestText,
  receivePayload,
  remaining,
  stepCounter,
  typeCounter,
  type BatchCount,
  type DraftForm,
  type TransferLine,
} from './transfers';

const line = (sent: number, received = 0, damaged = 0, missing = 0, id = 'p1'): TransferLine => ({
  product_id: id,
  title: id,
  sent_quantity: sent,
  received_quantity: received,
  damaged_quantity: damaged,
  missing_quantity: missing,
});
const count = (intact: number, damaged = 0, missing = 0): BatchCount => ({ intact, damaged, missing });

describe('draft lines', () => {
  it.each([
    [4, 3, 3],
    [-1, 3, 0],
    [2.7, 3, 2],
    [Number.NaN, 3, 0],
    [1, 0, 0],
  ])('quantity %d with a cap of %d becomes %d', (value, cap, expected) => {
    expect(clampQuantity(value, cap)).toBe(expected);
  });

  it('adds a picked product once, with quantity 1, and never one the origin does not hold', () => {
    const item = { _id: 'p1', title: 'Rice', sku: 'R', image: null, available_at_location: 3 };
    const once = addDraftLine([], item);
    expect(once).toEqual([{ product_id: 'p1', title: 'Rice', sku: 'R', image: null, quantity: 1, cap: 3 }]);
    expect(addDraftLine(once, item)).toEqual(once);
    expect(addDraftLine([], { ...item, available_at_location: 0 })).toEqual([]);
  });

  it('saves only a route of two places with units on it, sending trimmed fields and omitting empty ones', () => {
    const form: DraftForm = {
      originId: 'a',
      destinationId: 'b',
      courierName: '  Joe ',
      courierPhone: ' ',
      vehiclePlate: '',
      notes: 'Fragile',
      lines: [{ product_id: 'p1', title: 'Rice', sku: '', image: null, quantity: 2, cap: 3 }],
    };
    expect(canSaveDraft(form)).toBe(true);
    expect(canSaveDraft({ ...form, destinationId: 'a' })).toBe(false);
    expect(canSaveDraft({ ...form, lines: form.lines.map((l) => ({ ...l, quantity: 0 })) })).toBe(false);
    expect(canSaveDraft({ ...form, lines: [] })).toBe(false);
    expect(createPayload(form)).toEqual({
      origin_location_id: 'a',
      destination_location_id: 'b',
      courier_name: 'Joe',
      notes: 'Fragile',
      line_items: [{ product_id: 'p1', sent_quantity: 2 }],
    });
  });
});

describe('receipt batches', () => {
  it('holds a batch to the line remaining: 10 sent, 6 accounted leaves 4', () => {
    const l = line(10, 5, 1);
    expect(remaining(l)).toBe(4);
    let c = count(0);
    for (let i = 0; i < 6; i += 1) c = stepCounter(c, 'intact', 1, remaining(l));
    expect(c).toEqual(count(4));
    expect(stepCounter(c, 'damaged', 1, 4)).toEqual(c);
    expect(stepCounter(count(0), 'missing', -1, 4)).toEqual(count(0));
    expect(typeCounter(count(1, 1), 'missing', 9, 4)).toEqual(count(1, 1, 2));
    expect(typeCounter(count(1), 'damaged', -3, 4)).toEqual(count(1));
    expect(batchState([l], { p1: c })).toMatchObject({ closes: true, canSubmit: true });
  });

  it.each<[string, TransferLine[], Record<string, BatchCount>, { closes: boolean; canSubmit: boolean }]>([
    ['nothing counted', [line(2)], {}, { closes: false, canSubmit: false }],
    [
      'a short line is partial',
      [line(2), line(3, 0, 0, 0, 'p2')],
      { p1: count(2) },
      { closes: false, canSubmit: true },
    ],
    ['an over-count cannot be sent', [line(2)], { p1: count(2, 1) }, { closes: false, canSubmit: false }],
    [
      'every line accounted closes',
      [line(2), line(1, 1, 0, 0, 'p2')],
      { p1: count(1, 1) },
      { closes: true, canSubmit: true },
    ],
  ])('%s', (_, lines, counts, expected) => {
    expect(batchState(lines, counts)).toMatchObject(expected);
  });

  it('sends this batch only, for lines with something counted', () => {
    expect(receivePayload([line(5, 2), line(3, 0, 0, 0, 'p2')], { p1: count(1, 1), p2: count(0) })).toEqual({
      line_items: [{ product_id: 'p1', received_quantity: 1, damaged_quantity: 1, missing_quantity: 0 }],
    });
  });

  it.each([
    [{ ...line(10), sku: 'RICE' }, 'RICE · Sent: 10'],
    [line(10, 5, 1), 'Sent: 10 · Accounted: 6 · Remaining: 4'],
  ])('manifest line %#', (l, text) => {
    expect(manifestText(l)).toBe(text);
  });
});
