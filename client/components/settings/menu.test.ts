import { describe, expect, it } from 'vitest';
import { visibleSettings } from './menu';

describe('visibleSettings', () => {
  it('lists the printer and notifications for a manager, and hides what a staff member may not open', () => {
    const all = visibleSettings(() => true).map((e) => e.label);
    expect(all).toContain('Receipt printer');
    expect(all).toContain('Notifications');
    const cashier = visibleSettings((p) => p === 'view_customers').map((e) => e.key);
    expect(cashier).toEqual(['customers', 'myaccount']);
  });
});
