import { describe, expect, it } from 'vitest';
import type { Order } from '../records/order';
import { mergeTimeline } from './timeline';

const base: Order = {
  _id: 'o',
  created_at: '2025-03-01T08:00:00Z',
  updated_at: '2025-03-03T08:00:00Z',
};

describe('the timeline merge', () => {
  it('adds the system events the service lacks, newest first', () => {
    const entries = mergeTimeline({
      ...base,
      payment: { status: 'paid', paid_at: '2025-03-02T09:00:00Z' },
      fulfillment_status: 'fulfilled',
      cancelled: true,
    });
    expect(entries.map((e) => [e.message, e.at])).toEqual([
      ['Order fulfilled', '2025-03-03T08:00:00Z'],
      ['Order cancelled', '2025-03-03T08:00:00Z'],
      ['Payment received', '2025-03-02T09:00:00Z'],
      ['Order placed', '2025-03-01T08:00:00Z'],
    ]);
  });

  it("keeps the service's own events instead of making them up again, with notes between them", () => {
    const entries = mergeTimeline({
      ...base,
      payment: { status: 'paid' },
      timeline: [
        {
          type: 'created',
          message: 'Order created by till',
          created_at: '2025-03-01T08:00:00Z',
          actor_name: 'Baraka',
        },
        { status: 'paid', description: 'M-Pesa QX12', timestamp: '2025-03-01T08:01:00Z' },
      ],
      internal_notes: [
        { type: 'note', message: 'Deliver after 5', created_at: '2025-03-02T10:00:00Z', author: 'Owner' },
      ],
    });
    expect(entries.map((e) => [e.message, e.actor])).toEqual([
      ['Deliver after 5', 'Owner'],
      ['M-Pesa QX12', ''],
      ['Order created by till', 'Baraka'],
    ]);
  });

  it('falls back to the kind for the text, puts undated events last and is empty with nothing known', () => {
    const entries = mergeTimeline({
      _id: 'o',
      timeline: [{ type: 'label_printed' }, { type: 'shipped', created_at: '2025-01-01T00:00:00Z' }],
    });
    expect(entries.map((e) => e.message)).toEqual(['shipped', 'label_printed']);
    expect(mergeTimeline({ _id: 'o' })).toEqual([]);
  });
});
