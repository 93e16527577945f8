// Every bookkeeping screen opens through this: loading, failure, not enabled, not set up, then content.
import type { ReactNode } from 'react';
import type { AccountingSetup } from '../../services/api/accounting';
import { Spinner } from '../ui/Spinner';
import { ErrorState } from '../ui/display';
import { BooksStartDateControl } from './BooksStartDateControl';
import type { AccountingSetupState } from './useAccountingSetup';

export function AccountingGate({
  state,
  children,
}: {
  state: AccountingSetupState;
  children: (setup: AccountingSetup) => ReactNode;
}) {
  const { setup, error, loading } = state;
  if (error) return <ErrorState message={error} onRetry={() => void state.reload()} retryLabel="Retry" />;
  if (!setup)
    return loading ? (
      <div className="fi-card" style={{ justifyItems: 'center' }}>
        <Spinner label="Loading expense settings" size="lg" />
      </div>
    ) : null;
  if (!setup.enabled)
    return (
      <p className="fi-card">
        Expenses are not enabled for this environment yet. Existing sales and settlements are unchanged.
      </p>
    );
  if (!setup.initialized)
    return (
      <div style={{ display: 'grid', gap: 16 }}>
        <p className="fi-card">
          Choose the start date for your expense records. Tendora records payments you have already made; it
          does not send money.
        </p>
        {setup.can_configure ? (
          <BooksStartDateControl setup={setup} initialize={state.initialize} reload={state.reload} />
        ) : (
          <p className="fi-card">Ask the business owner to set up Expenses.</p>
        )}
      </div>
    );
  return <>{children(setup)}</>;
}
