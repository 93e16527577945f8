import { describe, expect, it } from 'vitest';
import {
  applyTemplate,
  changeRuleField,
  FIELD_GROUPS,
  newRule,
  readFilter,
  SEGMENT_FIELDS,
  SEGMENT_TEMPLATES,
  segmentSaveError,
} from './segments';

describe('segment rules', () => {
  it('starts a rule with its type’s first operator and the field’s default', () => {
    expect(newRule('total_spent_kes')).toEqual({ field: 'total_spent_kes', op: 'gt', value: '1000' });
    expect(newRule('email')).toEqual({ field: 'email', op: 'eq', value: '' });
    expect(newRule('has_ordered')).toEqual({ field: 'has_ordered', op: 'is', value: true });
    expect(newRule('customer_tags')).toEqual({ field: 'customer_tags', op: 'contains', value: 'vip' });
    const typed = { field: 'country', op: 'ne', value: 'Uganda' };
    expect(changeRuleField(typed, 'country')).toBe(typed);
    expect(changeRuleField(typed, 'has_abandoned')).toEqual({
      field: 'has_abandoned',
      op: 'is',
      value: true,
    });
  });

  it('groups every field under a known group', () => {
    expect(SEGMENT_FIELDS.every((f) => FIELD_GROUPS.includes(f.group))).toBe(true);
    expect(
      SEGMENT_TEMPLATES.flatMap((t) => t.rules).every((r) => SEGMENT_FIELDS.some((f) => f.field === r.field)),
    ).toBe(true);
  });

  it('lets a template replace the rules and name only an unnamed segment', () => {
    const vip = SEGMENT_TEMPLATES[0];
    if (!vip) throw new Error('no templates');
    const draft = { name: ' ', filter: { match: 'any' as const, rules: [newRule('email')] } };
    expect(applyTemplate(draft, vip)).toEqual({
      name: 'VIP customers',
      filter: { match: 'all', rules: [{ field: 'total_spent_kes', op: 'gt', value: '50000' }] },
    });
    expect(applyTemplate({ ...draft, name: 'Big spenders' }, vip).name).toBe('Big spenders');
  });

  it('reads a stored filter, taking any match but "any" as "all"', () => {
    expect(readFilter({ match: 'ANY', rules: [{ field: 'status', op: 'eq', value: 3 }, null] })).toEqual({
      match: 'all',
      rules: [{ field: 'status', op: 'eq', value: '3' }],
    });
    expect(readFilter(undefined)).toEqual({ match: 'all', rules: [] });
  });

  it('needs a name and a rule before saving', () => {
    expect(segmentSaveError({ name: '', filter: { match: 'all', rules: [newRule('email')] } })).toBe(
      'Give your segment a name',
    );
    expect(segmentSaveError({ name: 'Anyone', filter: { match: 'any', rules: [] } })).toBe(
      'Add at least one rule',
    );
    expect(
      segmentSaveError({ name: 'Anyone', filter: { match: 'any', rules: [newRule('email')] } }),
    ).toBeNull();
  });
});
