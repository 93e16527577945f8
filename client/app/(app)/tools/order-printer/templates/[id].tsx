// The template editor: settings and blocks on the left, a live preview of a real or sample order.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import { Button, ConfirmDialog, ErrorState, Switch, TextField, toast } from '../../../../../components';
import { PreviewFrame, SettingsForm, ToolFrame } from '../../../../../components/orderPrinter';
import { orderAPI } from '../../../../../services/api/orders';
import { themeAPI } from '../../../../../services/api/themes';
import {
  listReply,
  liveTheme,
  PREVIEW_DELAY_MS,
  sampleOrder,
  themeLook,
} from '../../../../../services/orderPrinter';
import type { PrintSeller, ReceiptRecord } from '../../../../../services/printer';
import {
  DEFAULT_SETTINGS,
  FROM_BACKEND_TYPE,
  hydrateSettings,
  renderManifest,
  renderTemplate,
  TEMPLATES,
  wrapDocument,
  type DocumentKey,
  type PrintTemplate,
  type StoredSettings,
  type TemplateSettings,
} from '../../../../../services/templates';
import { useAuthStore } from '../../../../../stores/auth';
import { usePrintTemplatesStore } from '../../../../../stores/printTemplates';

function serverError(err: unknown): string | null {
  const text = (err as { response?: { data?: { error?: unknown } } } | null)?.response?.data?.error;
  return typeof text === 'string' && text.trim() ? text : null;
}

type Confirming = 'reset' | 'delete' | null;

function Editor({ template }: { template: PrintTemplate }) {
  const navigate = useNavigate();
  const seller = useAuthStore((s) => s.seller) as PrintSeller | null;
  const key: DocumentKey = FROM_BACKEND_TYPE[template.type] ?? 'invoice';
  const typeName = (TEMPLATES.find((t) => t.key === key)?.name ?? '').toLowerCase();
  const [name, setName] = useState(template.name);
  const [settings, setSettings] = useState<TemplateSettings>(() => hydrateSettings(key, template.settings));
  const [isDefault, setIsDefault] = useState(Boolean(template.is_default));
  const [dirty, setDirty] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [sample, setSample] = useState<ReceiptRecord | null>(null);
  const [sampleLoading, setSampleLoading] = useState(true);
  const [preview, setPreview] = useState('');
  const [confirming, setConfirming] = useState<Confirming>(null);
  const [themeReply, setThemeReply] = useState<unknown>(null);
  const opener = useRef<HTMLElement | null>(null);

  useEffect(() => {
    let live = true;
    (async () => {
      try {
        const first = listReply((await orderAPI.list({ limit: 1 })).data).rows[0];
        if (!first) return;
        const { data } = await orderAPI.get(first._id);
        if (live) setSample(data as ReceiptRecord);
      } catch (err) {
        console.error("Editor: couldn't fetch sample order for preview", err);
      } finally {
        if (live) setSampleLoading(false);
      }
    })();
    themeAPI
      .list()
      .then(({ data }) => live && setThemeReply(data))
      .catch(() => live && setThemeReply(null));
    return () => {
      live = false;
    };
  }, []);

  const shown = useMemo(() => sample ?? sampleOrder(), [sample]);
  useEffect(() => {
    const timer = window.setTimeout(() => {
      const stored = settings as StoredSettings;
      const sheet =
        key === 'deliveryManifest'
          ? renderManifest([shown, shown, shown], seller, stored)
          : renderTemplate(key, shown, seller, stored);
      setPreview(wrapDocument(sheet, name.trim() || 'Preview', true));
    }, PREVIEW_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [settings, shown, name, key, seller]);

  useEffect(() => {
    if (!dirty) return;
    const warn = (e: BeforeUnloadEvent) => {
      e.preventDefault();
      e.returnValue = '';
    };
    window.addEventListener('beforeunload', warn);
    return () => window.removeEventListener('beforeunload', warn);
  }, [dirty]);

  const change = (next: TemplateSettings) => {
    setSettings(next);
    setDirty(true);
  };

  async function save() {
    if (saving) return;
    if (!name.trim()) {
      setError("Name can't be empty.");
      return;
    }
    setError(null);
    setSaving(true);
    try {
      await usePrintTemplatesStore.getState().update(template._id, {
        name: name.trim(),
        settings: settings as StoredSettings,
        is_default: isDefault,
      });
      setName(name.trim());
      setDirty(false);
    } catch (err) {
      setError(serverError(err) ?? 'Save failed. Try again.');
    } finally {
      setSaving(false);
    }
  }

  async function remove() {
    try {
      await usePrintTemplatesStore.getState().remove(template._id);
      setDirty(false);
      navigate('/tools/order-printer/templates', { replace: true });
    } catch (err) {
      console.error('Delete failed', err);
      toast("Couldn't delete the template. Try again.", { tone: 'critical' });
      throw err;
    }
  }

  const theme = liveTheme(themeReply);
  function importTheme() {
    if (!theme) {
      toast('No published storefront theme found. Publish a theme in Online store → Themes first.', {
        tone: 'warning',
      });
      return;
    }
    change({ ...settings, branding: { ...settings.branding, ...themeLook(theme) } });
  }

  return (
    <ToolFrame
      title={name.trim() || template.name}
      description={`Customize your ${typeName} template.`}
      back={{ to: '/tools/order-printer/templates', label: 'Templates' }}
    >
      <div className="op-card">
        <div className="op-toolbar">
          <div className="op-grow">
            <TextField
              label="Template name"
              labelHidden
              value={name}
              placeholder="Template name"
              maxLength={80}
              onChange={(v) => {
                setName(v);
                setDirty(true);
              }}
              error={error ?? undefined}
            />
          </div>
          <Button
            variant="secondary"
            onClick={(e) => {
              opener.current = e.currentTarget;
              setConfirming('reset');
            }}
          >
            Reset to defaults
          </Button>
          <Button
            variant="destructive"
            onClick={(e) => {
              opener.current = e.currentTarget;
              setConfirming('delete');
            }}
          >
            Delete
          </Button>
          <Button disabled={!dirty || saving} onClick={() => void save()}>
            {saving ? 'Saving…' : dirty ? 'Save' : 'Saved'}
          </Button>
        </div>
        <Switch
          label={`Default for ${typeName}`}
          checked={isDefault}
          onChange={(v) => {
            setIsDefault(v);
            setDirty(true);
          }}
        />
      </div>
      <div className="op-editor">
        <div className="op-types">
          <div className="op-card">
            <div className="op-inline" style={{ justifyContent: 'space-between' }}>
              <span>
                <strong>Import from storefront theme</strong>
                <p className="op-muted">
                  {theme
                    ? 'Pulls accent, text, muted colors and heading font from your live theme.'
                    : 'Publish a theme in Online store → Themes first.'}
                </p>
              </span>
              <Button variant="secondary" size="sm" aria-disabled={!theme} onClick={importTheme}>
                Import
              </Button>
            </div>
          </div>
          <SettingsForm docKey={key} settings={settings} onChange={change} />
        </div>
        <section className="op-card op-sticky" aria-labelledby="op-live">
          <div className="op-inline" style={{ justifyContent: 'space-between' }}>
            <h2 id="op-live">Live preview</h2>
            <span className="op-muted">
              {sampleLoading
                ? 'Loading sample…'
                : sample
                  ? `Sample: order ${sample.order_number ?? ''}`
                  : 'Sample: preset data'}
            </span>
          </div>
          <PreviewFrame html={preview} />
        </section>
      </div>
      <ConfirmDialog
        open={confirming !== null}
        onOpenChange={(open) => {
          if (open) return;
          setConfirming(null);
          opener.current?.focus();
        }}
        title={confirming === 'delete' ? 'Delete template' : 'Reset to defaults'}
        message={
          confirming === 'delete'
            ? `Delete "${name.trim() || template.name}"? This can't be undone.`
            : 'Reset all settings to the built-in defaults? Your unsaved changes will be lost.'
        }
        confirmLabel={confirming === 'delete' ? 'Delete' : 'Reset'}
        destructive
        onConfirm={() => {
          if (confirming === 'delete') return remove();
          change(structuredClone(DEFAULT_SETTINGS[key]));
        }}
      />
    </ToolFrame>
  );
}

export default function PrintTemplateEditorScreen() {
  const { id = '' } = useParams();
  const template = usePrintTemplatesStore((s) => s.templates.find((t) => t._id === id));
  const { hasFetched, isLoading, error } = usePrintTemplatesStore();
  const asked = useRef(false);
  const [checked, setChecked] = useState(false);

  useEffect(() => {
    if (template || asked.current) return;
    asked.current = true;
    void usePrintTemplatesStore
      .getState()
      .fetch()
      .then(() => setChecked(true));
  }, [template]);

  if (template) return <Editor key={template._id} template={template} />;
  const missing = checked && hasFetched && !isLoading;
  return (
    <ToolFrame
      title="Edit template"
      description="Customize your print template"
      back={{ to: '/tools/order-printer/templates', label: 'Templates' }}
    >
      {error && !isLoading ? (
        <ErrorState message={error} onRetry={() => void usePrintTemplatesStore.getState().fetch()} />
      ) : missing ? (
        <ErrorState message="This template no longer exists." />
      ) : (
        <p className="op-muted">Loading template…</p>
      )}
    </ToolFrame>
  );
}
