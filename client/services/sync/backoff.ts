// Delay arithmetic for retries: start, doubling, ceiling. Pure, so the sequences are tested directly.

export interface DelayPolicy {
  start: number;
  max: number;
}

export const PUSH_BACKOFF: DelayPolicy = { start: 2_000, max: 300_000 };
export const STREAM_RECONNECT: DelayPolicy = { start: 2_000, max: 30_000 };

export function doubled(current: number, policy: DelayPolicy): number {
  return Math.min(current * 2, policy.max);
}
