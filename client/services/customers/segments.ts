// The segment editor's tables (fields, operators, templates) and its rules for new rules, templates and
// saving. Pure: no React, no network.
import type { SegmentFilter, SegmentRule } from '../records/segment';

export type FieldType = 'numeric' | 'string' | 'boolean' | 'tag';
export type FieldGroup = 'Orders' | 'Marketing' | 'Profile' | 'Location' | 'Tags';

export interface SegmentField {
  field: string;
  label: string;
  type: FieldType;
  group: FieldGroup;
  unit?: string;
  defaultValue: string | boolean;
}

export const SEGMENT_FIELDS: readonly SegmentField[] = [
  {
    field: 'total_spent_kes',
    label: 'Total spent (KES)',
    type: 'numeric',
    group: 'Orders',
    defaultValue: '1000',
  },
  { field: 'total_orders', label: 'Number of orders', type: 'numeric', group: 'Orders', defaultValue: '1' },
  {
    field: 'last_order_days_ago',
    label: 'Days since last order',
    type: 'numeric',
    unit: 'days',
    group: 'Orders',
    defaultValue: '30',
  },
  {
    field: 'has_abandoned',
    label: 'Has abandoned checkout',
    type: 'boolean',
    group: 'Orders',
    defaultValue: true,
  },
  { field: 'has_ordered', label: 'Has ever ordered', type: 'boolean', group: 'Orders', defaultValue: true },
  {
    field: 'email_subscribed',
    label: 'Email subscriber',
    type: 'boolean',
    group: 'Marketing',
    defaultValue: true,
  },
  {
    field: 'created_days_ago',
    label: 'Days since signup',
    type: 'numeric',
    unit: 'days',
    group: 'Profile',
    defaultValue: '30',
  },
  { field: 'status', label: 'Account status', type: 'string', group: 'Profile', defaultValue: 'active' },
  { field: 'email', label: 'Email', type: 'string', group: 'Profile', defaultValue: '' },
  { field: 'first_name', label: 'First name', type: 'string', group: 'Profile', defaultValue: '' },
  { field: 'last_name', label: 'Last name', type: 'string', group: 'Profile', defaultValue: '' },
  { field: 'country', label: 'Country', type: 'string', group: 'Location', defaultValue: 'Kenya' },
  { field: 'customer_tags', label: 'Tag', type: 'tag', group: 'Tags', defaultValue: 'vip' },
];

export const FIELD_GROUPS: readonly FieldGroup[] = ['Orders', 'Marketing', 'Profile', 'Location', 'Tags'];

export interface Operator {
  op: string;
  label: string;
}

/** Operators by field type; the first is a new rule's. */
export const OPERATORS: Readonly<Record<FieldType, readonly Operator[]>> = {
  numeric: [
    { op: 'gt', label: 'is more than' },
    { op: 'gte', label: 'is at least' },
    { op: 'lt', label: 'is less than' },
    { op: 'lte', label: 'is at most' },
    { op: 'eq', label: 'equals' },
    { op: 'ne', label: 'does not equal' },
  ],
  string: [
    { op: 'eq', label: 'is' },
    { op: 'ne', label: 'is not' },
    { op: 'contains', label: 'contains' },
    { op: 'not_contains', label: 'does not contain' },
    { op: 'starts_with', label: 'starts with' },
  ],
  boolean: [
    { op: 'is', label: 'is' },
    { op: 'is_not', label: 'is not' },
  ],
  tag: [
    { op: 'contains', label: 'includes' },
    { op: 'not_contains', label: 'excludes' },
  ],
};

export interface SegmentTemplate {
  name: string;
  description: string;
  rules: SegmentRule[];
}

export const SEGMENT_TEMPLATES: readonly SegmentTemplate[] = [
  {
    name: 'VIP customers',
    description: 'Spent over KES 50,000',
    rules: [{ field: 'total_spent_kes', op: 'gt', value: '50000' }],
  },
  {
    name: 'Dormant buyers',
    description: 'No order in 90 days',
    rules: [
      { field: 'has_ordered', op: 'is', value: true },
      { field: 'last_order_days_ago', op: 'gt', value: '90' },
    ],
  },
  {
    name: 'New signups',
    description: 'Joined in the last 14 days',
    rules: [{ field: 'created_days_ago', op: 'lt', value: '14' }],
  },
  {
    name: 'Cart abandoners',
    description: 'Started a checkout but never paid',
    rules: [
      { field: 'has_abandoned', op: 'is', value: true },
      { field: 'has_ordered', op: 'is', value: false },
    ],
  },
  {
    name: 'Kenya subscribers',
    description: 'In Kenya + on the marketing list',
    rules: [
      { field: 'country', op: 'eq', value: 'Kenya' },
      { field: 'email_subscribed', op: 'is', value: true },
    ],
  },
];

export function fieldOf(field: string): SegmentField | undefined {
  return SEGMENT_FIELDS.find((f) => f.field === field);
}

export function operatorsOf(field: string): readonly Operator[] {
  const f = fieldOf(field);
  return f ? OPERATORS[f.type] : [];
}

/** A rule for a field with its first operator and default value. */
export function newRule(field: string): SegmentRule {
  const f = fieldOf(field);
  if (!f) return { field, op: '', value: '' };
  return { field, op: OPERATORS[f.type][0]?.op ?? '', value: f.defaultValue };
}

/** Choosing another field starts the rule afresh, since operators and values differ by type. */
export function changeRuleField(rule: SegmentRule, field: string): SegmentRule {
  return rule.field === field ? rule : newRule(field);
}

export interface SegmentDraft {
  name: string;
  filter: SegmentFilter;
}

/** A template replaces the match and the rules, and names the segment when it has no name yet. */
export function applyTemplate(draft: SegmentDraft, template: SegmentTemplate): SegmentDraft {
  return {
    name: draft.name.trim() ? draft.name : template.name,
    filter: { match: 'all', rules: template.rules.map((r) => ({ ...r })) },
  };
}

/** The stored filter as the editor keeps it: `match` "any", else "all". */
export function readFilter(raw: unknown): SegmentFilter {
  const f = (raw && typeof raw === 'object' ? raw : {}) as { match?: unknown; rules?: unknown };
  const rules = Array.isArray(f.rules)
    ? f.rules
        .filter((r): r is Record<string, unknown> => Boolean(r) && typeof r === 'object')
        .map((r) => ({
          field: String(r.field ?? ''),
          op: String(r.op ?? ''),
          value: typeof r.value === 'boolean' ? r.value : String(r.value ?? ''),
        }))
    : [];
  return { match: f.match === 'any' ? 'any' : 'all', rules };
}

/** The reason a segment cannot be saved yet, or null. */
export function segmentSaveError(draft: SegmentDraft): string | null {
  if (!draft.name.trim()) return 'Give your segment a name';
  if (draft.filter.rules.length === 0) return 'Add at least one rule';
  return null;
}

/** "12 customers match", "1 customer match". */
export function matchCount(count: number): string {
  return `${count.toLocaleString('en-KE')} ${count === 1 ? 'customer' : 'customers'} match`;
}

export const PREVIEW_DELAY_MS = 400;

export function deleteSegmentQuestion(name: string): string {
  return `Delete segment "${name}"? This can't be undone.`;
}
