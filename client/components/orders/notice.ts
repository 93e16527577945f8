import { toast } from '../ui/toastStore';
import type { Tone } from '../theme/styles';

const NOTICE_MS = 3500;

/** A short notice of the order screens; failures in the critical tone. */
export function notice(title: string, description?: string, tone: Tone = 'success'): void {
  toast(title, { tone, duration: NOTICE_MS, ...(description ? { description } : {}) });
}

export function failure(title: string, description?: string): void {
  notice(title, description, 'critical');
}
