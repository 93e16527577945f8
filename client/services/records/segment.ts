import type { SyncedRow } from './base';

export interface SegmentRule {
  field: string;
  op: string;
  /** Numeric, string and tag values as typed text; boolean values as true or false. */
  value: string | boolean;
}

export interface SegmentFilter {
  match: 'all' | 'any';
  rules: SegmentRule[];
}

/** A customer segment stored by the service. */
export interface Segment extends SyncedRow {
  name?: string;
  description?: string;
  filters?: SegmentFilter;
  /** Matching customers, when the service counts them. */
  count?: number;
}
