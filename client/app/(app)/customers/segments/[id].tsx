// The segment editor: a name, match all or any, rules from the field table, templates to start from,
// and a preview of the matching customers that follows the rules as they change.
import { useEffect, useState } from 'react';
import { Navigate, useNavigate, useParams } from 'react-router-dom';
import {
  Button,
  Card,
  ConfirmDialog,
  ErrorState,
  IconButton,
  Notice,
  RadioGroup,
  Select,
  SkeletonText,
  TextField,
  space,
} from '../../../../components';
import { ensureCustomerStyles, useCustomerRights, useDebounced } from '../../../../components/customers';
import { failure } from '../../../../components/orders';
import { customerAPI, errorMessage } from '../../../../services/api';
import {
  applyTemplate,
  changeRuleField,
  deleteSegmentQuestion,
  displayName,
  FIELD_GROUPS,
  fieldOf,
  matchCount,
  newRule,
  operatorsOf,
  parseEvaluation,
  pathId,
  PREVIEW_DELAY_MS,
  readFilter,
  SEGMENT_FIELDS,
  SEGMENT_TEMPLATES,
  segmentOf,
  segmentSaveError,
  type Evaluation,
  type SegmentDraft,
} from '../../../../services/customers';
import type { SegmentRule } from '../../../../services/records';

ensureCustomerStyles();

const EMPTY: SegmentDraft = { name: '', filter: { match: 'all', rules: [] } };

const FIELD_OPTIONS = FIELD_GROUPS.flatMap((group) =>
  SEGMENT_FIELDS.filter((f) => f.group === group).map((f) => ({
    value: f.field,
    label: `${group} · ${f.label}`,
  })),
);

export default function CustomerSegmentScreen() {
  const { canView } = useCustomerRights();
  const { id = 'new' } = useParams();
  if (!canView) return <Navigate to="/" replace />;
  return <SegmentEditor key={id} id={id} />;
}

function SegmentEditor({ id }: { id: string }) {
  const isNew = id === 'new';
  const navigate = useNavigate();
  const [draft, setDraft] = useState<SegmentDraft>(EMPTY);
  const [loaded, setLoaded] = useState(isNew);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [addField, setAddField] = useState(SEGMENT_FIELDS[0]?.field ?? '');

  useEffect(() => {
    if (isNew) return;
    let live = true;
    customerAPI.segments.get(pathId(id)).then(
      ({ data }) => {
        if (!live) return;
        const segment = segmentOf(data);
        if (!segment) {
          setLoadError('Failed to load segment');
          return;
        }
        setDraft({ name: segment.name ?? '', filter: readFilter(segment.filters) });
        setLoaded(true);
      },
      (err: unknown) => live && setLoadError(errorMessage(err, 'Failed to load segment')),
    );
    return () => {
      live = false;
    };
  }, [id, isNew]);

  const setRules = (update: (rules: SegmentRule[]) => SegmentRule[]) =>
    setDraft((d) => ({ ...d, filter: { ...d.filter, rules: update(d.filter.rules) } }));
  const setRule = (index: number, rule: SegmentRule) =>
    setRules((rules) => rules.map((r, i) => (i === index ? rule : r)));

  async function save() {
    const problem = segmentSaveError(draft);
    if (problem) {
      setSaveError(problem);
      return;
    }
    setSaving(true);
    setSaveError(null);
    const body = { name: draft.name.trim(), filters: draft.filter };
    try {
      if (isNew) await customerAPI.segments.create(body);
      else await customerAPI.segments.update(pathId(id), body);
      navigate('/customers');
    } catch (err) {
      setSaveError(errorMessage(err, 'Failed to save segment'));
    } finally {
      setSaving(false);
    }
  }

  async function remove() {
    try {
      await customerAPI.segments.delete(pathId(id));
      navigate('/customers');
    } catch (err) {
      failure(errorMessage(err, 'Failed to delete'));
      throw err;
    }
  }

  if (loadError)
    return (
      <div className="ol-screen td-root">
        <ErrorState message={loadError} />
      </div>
    );
  if (!loaded)
    return (
      <div className="ol-screen td-root">
        <SkeletonText lines={5} />
      </div>
    );

  const joiner = draft.filter.match === 'any' ? 'OR' : 'AND';

  return (
    <div className="ol-screen td-root" style={{ maxWidth: 1080 }}>
      <Button
        variant="plain"
        size="sm"
        onClick={() => navigate('/customers')}
        style={{ alignSelf: 'flex-start' }}
      >
        ← Customers
      </Button>
      <header className="ol-header">
        <h1>{isNew ? 'New segment' : draft.name || 'Segment'}</h1>
        <div className="ol-actions">
          {!isNew ? (
            <Button variant="destructive" size="sm" onClick={() => setConfirmDelete(true)}>
              Delete
            </Button>
          ) : null}
          <Button onClick={() => void save()} loading={saving}>
            Save segment
          </Button>
        </div>
      </header>
      {saveError ? <Notice tone="critical">{saveError}</Notice> : null}

      <div className="cu-page">
        <div className="ol-col">
          <Card>
            <TextField
              label="Segment name"
              hint="Shows as a tab on the customers page."
              value={draft.name}
              onChange={(name) => setDraft((d) => ({ ...d, name }))}
            />
          </Card>
          <Card title="Conditions">
            <div className="ol-stack" style={{ gap: space[3] }}>
              <RadioGroup
                label="Match"
                columns={2}
                options={[
                  { value: 'all', label: 'Match all' },
                  { value: 'any', label: 'Match any' },
                ]}
                value={draft.filter.match}
                onChange={(m) =>
                  setDraft((d) => ({ ...d, filter: { ...d.filter, match: m === 'any' ? 'any' : 'all' } }))
                }
              />
              {draft.filter.rules.map((rule, i) => (
                <div key={i} className="ol-stack">
                  {i > 0 ? <span className="cu-join">{joiner}</span> : null}
                  <RuleRow
                    index={i}
                    rule={rule}
                    onChange={(r) => setRule(i, r)}
                    onRemove={() => setRules((rules) => rules.filter((_, j) => j !== i))}
                  />
                </div>
              ))}
              <div style={{ display: 'flex', gap: space[2], alignItems: 'flex-end', flexWrap: 'wrap' }}>
                <div style={{ minWidth: 240, flex: 1 }}>
                  <Select
                    label="Field for a new rule"
                    options={FIELD_OPTIONS}
                    value={addField}
                    onChange={setAddField}
                  />
                </div>
                <Button
                  variant="secondary"
                  onClick={() => setRules((rules) => [...rules, newRule(addField)])}
                >
                  Add rule
                </Button>
              </div>
            </div>
          </Card>
          <Card title="Start from">
            <div className="cu-templates">
              {SEGMENT_TEMPLATES.map((t) => (
                <button
                  key={t.name}
                  type="button"
                  className="cu-template"
                  onClick={() => setDraft((d) => applyTemplate(d, t))}
                >
                  <strong>{t.name}</strong>
                  <span className="ol-subdued">{t.description}</span>
                </button>
              ))}
            </div>
          </Card>
        </div>
        <div className="ol-col">
          <Preview draft={draft} />
        </div>
      </div>

      <ConfirmDialog
        open={confirmDelete}
        onOpenChange={setConfirmDelete}
        title="Delete segment"
        message={deleteSegmentQuestion(draft.name)}
        confirmLabel="Delete"
        destructive
        onConfirm={remove}
      />
    </div>
  );
}

function RuleRow({
  index,
  rule,
  onChange,
  onRemove,
}: {
  index: number;
  rule: SegmentRule;
  onChange: (rule: SegmentRule) => void;
  onRemove: () => void;
}) {
  const field = fieldOf(rule.field);
  const n = index + 1;
  return (
    <div className="cu-rule">
      <Select
        label={`Rule ${n} field`}
        labelHidden
        options={FIELD_OPTIONS}
        value={rule.field}
        onChange={(f) => onChange(changeRuleField(rule, f))}
      />
      <Select
        label={`Rule ${n} condition`}
        labelHidden
        options={operatorsOf(rule.field).map((o) => ({ value: o.op, label: o.label }))}
        value={rule.op}
        onChange={(op) => onChange({ ...rule, op })}
      />
      {field?.type === 'boolean' ? (
        <Select
          label={`Rule ${n} value`}
          labelHidden
          options={[
            { value: 'true', label: 'true' },
            { value: 'false', label: 'false' },
          ]}
          value={String(rule.value === true)}
          onChange={(v) => onChange({ ...rule, value: v === 'true' })}
        />
      ) : (
        <TextField
          label={`Rule ${n} value`}
          labelHidden
          inputMode={field?.type === 'numeric' ? 'decimal' : undefined}
          suffix={field?.unit ? <span className="td-affix">{field.unit}</span> : undefined}
          value={String(rule.value)}
          onChange={(value) => onChange({ ...rule, value })}
        />
      )}
      <IconButton label={`Remove rule ${n}`} onClick={onRemove}>
        ×
      </IconButton>
    </div>
  );
}

function Preview({ draft }: { draft: SegmentDraft }) {
  const filter = useDebounced(draft.filter, PREVIEW_DELAY_MS);
  const [result, setResult] = useState<{ filter: unknown; value: Evaluation | null } | null>(null);

  useEffect(() => {
    if (filter.rules.length === 0) return;
    // Cleared by the next change, so an answer to an older set of rules is dropped.
    let current = true;
    customerAPI.segments.evaluate({ filters: filter }).then(
      ({ data }) => current && setResult({ filter, value: parseEvaluation(data) }),
      () => current && setResult({ filter, value: null }),
    );
    return () => {
      current = false;
    };
  }, [filter]);

  let body;
  if (draft.filter.rules.length === 0)
    body = <p className="ol-subdued">Add a rule to see who this segment matches.</p>;
  else if (result?.filter !== draft.filter || filter !== draft.filter)
    body = <p className="ol-subdued">Calculating matches…</p>;
  else if (!result.value) body = <p className="ol-subdued">The preview is not available right now.</p>;
  else {
    const { count, sample } = result.value;
    body = (
      <div className="ol-stack">
        <strong>{matchCount(count)}</strong>
        <ul style={{ listStyle: 'none', margin: 0, padding: 0 }} aria-label="Sample customers">
          {sample.map((c) => (
            <li key={c._id} className="ol-event">
              <span>{displayName(c)}</span>
              {c.email ? <span className="ol-subdued">{c.email}</span> : null}
            </li>
          ))}
        </ul>
        {count > sample.length ? (
          <span className="ol-subdued">+{(count - sample.length).toLocaleString('en-KE')} more</span>
        ) : null}
      </div>
    );
  }
  return (
    <Card title="Preview">
      <div role="status" aria-label="Segment preview">
        {body}
      </div>
    </Card>
  );
}
