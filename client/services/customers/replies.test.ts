import { describe, expect, it } from 'vitest';
import {
  customerOf,
  customerPage,
  customerRows,
  parseEvaluation,
  parsePreflight,
  segmentOf,
} from './replies';

describe('replies', () => {
  it.each([
    [{ customer: { _id: 'a' }, buyer: { _id: 'b' } }, 'a'],
    [{ buyer: { _id: 'b' } }, 'b'],
    [{ _id: 'c', email: 'x@y.ke' }, 'c'],
    [{ customer: null }, null],
    ['oops', null],
  ])('finds the customer in %j', (data, id) => {
    expect(customerOf(data)?._id ?? null).toBe(id);
  });

  it('reads the list and segment answers in either spelling', () => {
    expect(customerRows({ buyers: [{ _id: 'a' }, { name: 'no id' }] })).toEqual([{ _id: 'a' }]);
    expect(customerRows({ customers: [{ _id: 'b' }] })).toEqual([{ _id: 'b' }]);
    expect(segmentOf({ segment: { _id: 's', name: 'VIP' } })?.name).toBe('VIP');
    expect(segmentOf({ _id: 's2' })?._id).toBe('s2');
  });

  it('keeps the page usable when parts of the answer are missing or malformed', () => {
    expect(customerPage({ buyer: { _id: 'c' }, stats: { total_spent: 'lots' }, orders: 'none' })).toEqual({
      customer: { _id: 'c' },
      stats: null,
      orders: [],
      lastOrder: null,
      timeline: [],
    });
  });

  it('treats an answer carrying `error` as a refusal', () => {
    expect(parsePreflight({ error: 'The file has no email column' })).toEqual({
      ok: false,
      error: 'The file has no email column',
    });
    expect(parsePreflight({ total_rows: 3, new: 2, updated: 0, invalid: 1 })).toMatchObject({
      ok: true,
      value: { sample_errors: [], preview_rows: [] },
    });
    expect(parseEvaluation({ count: 7, customers: [{ _id: 'a' }] })).toEqual({
      count: 7,
      sample: [{ _id: 'a' }],
    });
  });
});
