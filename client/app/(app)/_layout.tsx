// The shop's stack inside the navigation shell. Screens enter from the right on the stack's light grey;
// the till opens as a plain card.
import { Outlet, useLocation } from 'react-router-dom';
import { IvraButton, IvraHost, useIvraVisible } from '../../components/ivra';
import { AppShell } from '../../components/shell';
import { colors } from '../../components/theme/tokens';
import { useAuthStore } from '../../stores/auth';
import { scopeOf, useIvraScopeSync } from '../../stores/ivraScope';
import { stackEntryOf } from '../lib/stack';
import { StackTransition } from '../lib/StackTransition';

export default function AppLayout() {
  const entry = stackEntryOf(useLocation().pathname);
  useIvraScopeSync();
  const scope = useAuthStore(scopeOf);
  const assistantOpen = useIvraVisible(scope);
  return (
    <AppShell
      assistantButton={<IvraButton scope={scope} />}
      assistantPanel={<IvraHost scope={scope} />}
      assistantOpen={assistantOpen}
    >
      <StackTransition
        entry={entry}
        motion={entry === 'pos' || entry === '(tabs)' ? 'none' : 'slide'}
        durationMs={250}
        background={colors.stackBackground}
      >
        <Outlet />
      </StackTransition>
    </AppShell>
  );
}
