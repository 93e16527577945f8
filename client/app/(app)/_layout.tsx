// The shop's stack. Screens enter from the right on the stack's light grey; the till opens as a plain card.
import { Outlet, useLocation } from 'react-router-dom';
import { colors } from '../../components/theme/tokens';
import { stackEntryOf } from '../lib/stack';
import { StackTransition } from '../lib/StackTransition';

export default function AppLayout() {
  const entry = stackEntryOf(useLocation().pathname);
  return (
    <StackTransition
      entry={entry}
      motion={entry === 'pos' || entry === '(tabs)' ? 'none' : 'slide'}
      durationMs={250}
      background={colors.stackBackground}
    >
      <Outlet />
    </StackTransition>
  );
}
