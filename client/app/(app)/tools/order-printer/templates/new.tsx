// A new print template, started as a copy of a built-in type's defaults.
import { useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { Button, TextField } from '../../../../../components';
import { ToolFrame } from '../../../../../components/orderPrinter';
import { DEFAULT_SETTINGS, TEMPLATES, type DocumentKey } from '../../../../../services/templates';
import { usePrintTemplatesStore } from '../../../../../stores/printTemplates';

function serverError(err: unknown): string | null {
  const text = (err as { response?: { data?: { error?: unknown } } } | null)?.response?.data?.error;
  return typeof text === 'string' && text.trim() ? text : null;
}

const typeName = (key: DocumentKey) => TEMPLATES.find((t) => t.key === key)?.name ?? '';

export default function NewPrintTemplateScreen() {
  const [params] = useSearchParams();
  const navigate = useNavigate();
  const base = params.get('base');
  const initial: DocumentKey = TEMPLATES.some((t) => t.key === base) ? (base as DocumentKey) : 'invoice';
  const [key, setKey] = useState<DocumentKey>(initial);
  const [name, setName] = useState(`${typeName(initial)} — custom`);
  const [error, setError] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);

  async function submit() {
    if (creating) return;
    if (!name.trim()) {
      setError('Give your template a name.');
      return;
    }
    const type = TEMPLATES.find((t) => t.key === key);
    if (!type) return;
    setError(null);
    setCreating(true);
    try {
      const created = await usePrintTemplatesStore.getState().create({
        type: type.type,
        name: name.trim(),
        settings: structuredClone(DEFAULT_SETTINGS[key]),
      });
      navigate(`/tools/order-printer/templates/${created._id}`, { replace: true });
    } catch (err) {
      setError(serverError(err) ?? "Couldn't create template. Try again.");
      setCreating(false);
    }
  }

  return (
    <ToolFrame
      title="New print template"
      description="Pick a starting point and give it a name. You can edit the source right after."
      back={{ to: '/tools/order-printer/templates', label: 'Back to Templates' }}
    >
      <form
        className="op-card"
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        <h2 id="op-base">Base template</h2>
        <p className="op-muted">
          Your template will start as a copy of this built-in. You can rewrite it completely later — the
          built-in stays untouched.
        </p>
        <div className="op-bases" role="radiogroup" aria-labelledby="op-base">
          {TEMPLATES.map((t) => (
            <button
              key={t.key}
              type="button"
              role="radio"
              className="op-base"
              aria-checked={key === t.key}
              onClick={() => {
                setKey(t.key);
                setName(`${t.name} — custom`);
              }}
            >
              <strong>{t.name}</strong>
              <small>{t.description}</small>
            </button>
          ))}
        </div>
        <TextField
          label="Template name"
          value={name}
          onChange={(v) => {
            setName(v);
            if (error) setError(null);
          }}
          maxLength={80}
          placeholder="e.g. Invoice with logo"
          error={error ?? undefined}
        />
        <div className="op-actions">
          <Button type="submit" disabled={creating}>
            {creating ? 'Creating…' : 'Create and edit'}
          </Button>
          <Button variant="secondary" onClick={() => navigate(-1)} disabled={creating}>
            Cancel
          </Button>
        </div>
      </form>
    </ToolFrame>
  );
}
