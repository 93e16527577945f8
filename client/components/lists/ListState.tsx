// What a list shows instead of its rows: placeholders while the first page loads, the failure with
// "Try again", or the empty state.
import type { ReactNode } from 'react';
import { ErrorState, Skeleton } from '../ui/display';
import { space } from '../theme/tokens';

export interface ListStateProps {
  loading: boolean;
  count: number;
  /** The failure message, or null when the list loaded. */
  failure: ReactNode;
  onRetry: () => void;
  empty: ReactNode;
  /** The rows, shown when there is nothing else to say. */
  children: ReactNode;
}

export function ListState({ loading, count, failure, onRetry, empty, children }: ListStateProps) {
  if (loading && count === 0)
    return (
      <div
        style={{ padding: space[4], display: 'flex', flexDirection: 'column', gap: space[3] }}
        aria-busy="true"
      >
        {Array.from({ length: 5 }, (_, i) => (
          <Skeleton key={i} height={40} />
        ))}
      </div>
    );
  if (failure) return <ErrorState message={failure} onRetry={onRetry} />;
  if (count === 0) return <>{empty}</>;
  return <>{children}</>;
}
