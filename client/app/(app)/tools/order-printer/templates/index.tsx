// The shop's print templates: one row per document type, customised or built-in.
import { useEffect, useRef, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { Badge, Button, ConfirmDialog, ErrorState } from '../../../../../components';
import { ToolFrame, TypeIcon } from '../../../../../components/orderPrinter';
import {
  DEFAULT_SETTINGS,
  TEMPLATES,
  type PrintTemplate,
  type TemplateType,
} from '../../../../../services/templates';
import { templateFor, usePrintTemplatesStore } from '../../../../../stores/printTemplates';

function updatedText(value: string | undefined): string | null {
  if (!value) return null;
  const d = new Date(value);
  return Number.isNaN(d.getTime())
    ? null
    : d.toLocaleDateString('en-KE', { day: '2-digit', month: 'short', year: 'numeric' });
}

export default function PrintTemplatesScreen() {
  const { templates, hasFetched, isLoading, error } = usePrintTemplatesStore();
  const navigate = useNavigate();
  const [busy, setBusy] = useState<string | null>(null);
  const [resetting, setResetting] = useState<PrintTemplate | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const resetButton = useRef<HTMLButtonElement | null>(null);

  useEffect(() => {
    void usePrintTemplatesStore.getState().fetch();
  }, []);

  async function customize(type: TemplateType) {
    setBusy(type.key);
    setFailure(null);
    try {
      const existing = templateFor(usePrintTemplatesStore.getState().templates, type.key);
      const target =
        existing ??
        (await usePrintTemplatesStore.getState().create({
          type: type.type,
          name: type.name,
          settings: structuredClone(DEFAULT_SETTINGS[type.key]),
        }));
      navigate(`/tools/order-printer/templates/${target._id}`);
    } catch (err) {
      console.error('Customize failed', err);
      setFailure(`Couldn't open the ${type.name.toLowerCase()} template. Try again.`);
    } finally {
      setBusy(null);
    }
  }

  async function reset(template: PrintTemplate) {
    try {
      await usePrintTemplatesStore.getState().remove(template._id);
    } catch (err) {
      console.error('Reset failed', err);
      setFailure(`Couldn't reset ${template.name}. Try again.`);
    }
  }

  const firstLoad = !hasFetched && (isLoading || !error);

  return (
    <ToolFrame
      title="Print templates"
      description="Customize how your invoices, quotations, packing slips and receipts look."
      back={{ to: '/tools/order-printer', label: 'Back to Order printer' }}
      actions={
        <Link className="op-link" to="/tools/order-printer/templates/new">
          New template
        </Link>
      }
    >
      {failure ? (
        <p className="op-error" role="alert">
          {failure}
        </p>
      ) : null}
      {firstLoad ? (
        <p className="op-muted">Loading templates…</p>
      ) : !hasFetched && error ? (
        <ErrorState message={error} onRetry={() => void usePrintTemplatesStore.getState().fetch()} />
      ) : (
        <ul
          className="op-types"
          aria-label="Document types"
          style={{ listStyle: 'none', margin: 0, padding: 0 }}
        >
          {TEMPLATES.map((t) => {
            const shop = templateFor(templates, t.key);
            const updated = updatedText(shop?.updated_at);
            return (
              <li key={t.key} className="op-type">
                <span className="op-type-icon" aria-hidden="true">
                  <TypeIcon type={t.key} size={24} />
                </span>
                <span>
                  <span className="op-inline">
                    <span className="op-type-name">{t.name}</span>
                    <Badge tone={shop ? 'success' : 'neutral'}>{shop ? 'Customized' : 'Built-in'}</Badge>
                  </span>
                  <p className="op-muted">{updated ? `Last updated ${updated}` : t.description}</p>
                </span>
                <span className="op-type-actions">
                  {shop ? (
                    <Button
                      variant="secondary"
                      size="sm"
                      onClick={(e) => {
                        resetButton.current = e.currentTarget;
                        setResetting(shop);
                      }}
                    >
                      Reset
                    </Button>
                  ) : null}
                  <Button
                    size="sm"
                    data-customize={t.type}
                    disabled={busy !== null}
                    onClick={() => void customize(t)}
                  >
                    {busy === t.key ? 'Opening…' : 'Customize'}
                  </Button>
                </span>
              </li>
            );
          })}
        </ul>
      )}
      <ConfirmDialog
        open={resetting !== null}
        onOpenChange={(open) => {
          if (open) return;
          const type = resetting?.type;
          setResetting(null);
          // After a reset its button is gone; the row's "Customize" takes the focus instead.
          window.requestAnimationFrame(() => {
            const back = resetButton.current?.isConnected
              ? resetButton.current
              : document.querySelector<HTMLElement>(`[data-customize="${type ?? ''}"]`);
            back?.focus();
          });
        }}
        title="Reset template"
        message={
          resetting
            ? `Reset ${resetting.name} to the built-in template? Your customizations will be lost.`
            : ''
        }
        confirmLabel="Reset"
        destructive
        onConfirm={() => (resetting ? reset(resetting) : undefined)}
      />
    </ToolFrame>
  );
}
