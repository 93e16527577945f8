import { ensureStyles } from '../theme/styles';

ensureStyles();

export interface SpinnerProps {
  /** Accessible label; null when a surrounding control already says it is busy. */
  label?: string | null;
  size?: 'sm' | 'lg';
}

export function Spinner({ label = 'Loading', size = 'sm' }: SpinnerProps) {
  if (label === null) return <span className="td-spinner" data-size={size} aria-hidden="true" />;
  return <span className="td-spinner" data-size={size} role="progressbar" aria-label={label} />;
}
