import { Button } from '../ui/Button';
import { ensureIvraStyles } from './styles';
import type { IvraOrderHandoff } from './useIvraOrderHandoff';

ensureIvraStyles();

/** The order form's notice for an assistant's draft: ask, load, or say what was filled in. */
export function IvraOrderHandoffNotice({ handoff }: { handoff: IvraOrderHandoff }) {
  if (handoff.status === 'idle' || !handoff.message) return null;
  const tone = handoff.status === 'error' ? 'iv-error' : '';
  return (
    <section
      className="iv-card"
      role={handoff.status === 'error' ? 'alert' : 'status'}
      aria-label="Ivra order draft"
    >
      <div className={tone}>{handoff.message}</div>
      {handoff.issues.length > 0 ? (
        <ul>
          {handoff.issues.map((issue) => (
            <li key={issue}>{issue}</li>
          ))}
        </ul>
      ) : null}
      <div className="iv-row">
        {handoff.status === 'pending' ? (
          <>
            <Button size="sm" variant="secondary" onClick={handoff.keep}>
              Keep current order
            </Button>
            <Button size="sm" onClick={handoff.replace}>
              Replace with Ivra draft
            </Button>
          </>
        ) : null}
        {handoff.status === 'ready' || handoff.status === 'error' ? (
          <Button size="sm" variant="plain" onClick={handoff.dismiss}>
            Dismiss
          </Button>
        ) : null}
      </div>
    </section>
  );
}
