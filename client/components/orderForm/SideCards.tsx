// The order's branch, notes and tags.
import { useState } from 'react';
import { Card } from '../ui/display';
import type { FormAction, OrderForm } from '../../services/orderForm/form';
import type { TillLocation } from '../../services/till/branch';

export function BranchCard({
  locations,
  chosen,
  onChoose,
}: {
  locations: readonly TillLocation[];
  chosen: TillLocation | null;
  onChoose: (l: TillLocation | null) => void;
}) {
  if (locations.length < 2) return null;
  return (
    <Card title="Location">
      <div className="of-branches" role="group" aria-label="Branch">
        {locations.map((l) => (
          <button
            key={l.id}
            type="button"
            className="of-branch"
            aria-pressed={chosen?.id === l.id}
            onClick={() => onChoose(chosen?.id === l.id ? null : l)}
          >
            {l.name}
          </button>
        ))}
      </div>
    </Card>
  );
}

export function NotesCard({ form, dispatch }: { form: OrderForm; dispatch: (a: FormAction) => void }) {
  const [tag, setTag] = useState('');
  return (
    <Card title="Notes and tags">
      <div className="of-fields">
        <label className="td-label" htmlFor="of-notes">
          Notes
        </label>
        <textarea
          id="of-notes"
          className="of-textarea"
          value={form.notes}
          onChange={(e) => dispatch({ type: 'set', patch: { notes: e.target.value } })}
        />
        <label className="td-label" htmlFor="of-tag">
          Tags
        </label>
        {form.tags.length ? (
          <ul className="of-chips" aria-label="Tags" style={{ listStyle: 'none', margin: 0, padding: 0 }}>
            {form.tags.map((t) => (
              <li key={t} className="of-chip">
                {t}
                <button
                  type="button"
                  aria-label={`Remove tag ${t}`}
                  onClick={() => dispatch({ type: 'untag', tag: t })}
                >
                  ×
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        <input
          id="of-tag"
          className="of-textarea"
          style={{ minHeight: 40 }}
          placeholder={form.tags.length ? 'Add another…' : 'Add tags…'}
          value={tag}
          aria-describedby="of-tag-hint"
          onChange={(e) => setTag(e.target.value)}
          onKeyDown={(e) => {
            if (e.key !== 'Enter') return;
            e.preventDefault();
            dispatch({ type: 'tag', text: tag });
            setTag('');
          }}
        />
        <span id="of-tag-hint" className="of-muted">
          Press Enter to add each tag
        </span>
      </div>
    </Card>
  );
}
