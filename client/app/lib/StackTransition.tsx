// The stack animations: each new stack entry enters with its own motion; the same entry re-renders still.
import type { ReactNode } from 'react';

const CSS = `
@keyframes td-stack-fade { from { opacity: 0; } to { opacity: 1; } }
@keyframes td-stack-slide { from { transform: translateX(100%); } to { transform: translateX(0); } }
@media (prefers-reduced-motion: reduce) { .td-stack { animation: none !important; } }
`;

export type StackMotion = 'fade' | 'slide' | 'none';

export function StackTransition({
  entry,
  motion,
  durationMs,
  background,
  children,
}: {
  entry: string;
  motion: StackMotion;
  durationMs: number;
  background?: string;
  children: ReactNode;
}) {
  const animation =
    motion === 'none'
      ? undefined
      : `td-stack-${motion} ${durationMs}ms ${motion === 'slide' ? 'ease-out' : 'ease'}`;
  return (
    <div style={{ overflowX: 'hidden', minHeight: '100vh', background }}>
      <style>{CSS}</style>
      <div key={entry} className="td-stack" style={{ animation, minHeight: '100vh' }}>
        {children}
      </div>
    </div>
  );
}
