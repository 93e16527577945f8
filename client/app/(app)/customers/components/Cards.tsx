// The cards and panels of a customer's page. Each takes the shown record and hands edits to the page's
// one save routine; the contact form and the note join the shell's unsaved-changes bar while edited.
import { useState, type Ref } from 'react';
import { useNavigate } from 'react-router-dom';
import {
  Badge,
  Button,
  Card,
  EmptyState,
  Notice,
  Switch,
  TextField,
  fontSizes,
  space,
} from '../../../../components';
import { SpecBadge } from '../../../../components/orders';
import {
  addTag,
  contactChanges,
  contactEdited,
  contactFormOf,
  consentChanges,
  defaultAddress,
  optedInText,
  recency,
  removeTag,
  rhythm,
  statAmount,
  storeCreditAmount,
  type CustomerStats,
  type TimelineEvent,
} from '../../../../services/customers';
import { listMoney, paymentBadge, shortDateTime, tabDate } from '../../../../services/orders';
import type { Customer, Order } from '../../../../services/records';
import { useUnsavedChanges } from '../../../../stores/unsavedChanges';
import type { SaveOutcome } from '../lib/useCustomerPage';

export type Save = (changes: Partial<Customer>) => Promise<SaveOutcome>;

function Stat({ label, value, note }: { label: string; value: string; note?: string | null }) {
  return (
    <div className="ol-metric">
      <span className="ol-metric-label">{label}</span>
      <span className="ol-metric-value">{value}</span>
      {note ? <span className="cu-stat-note">{note}</span> : null}
    </div>
  );
}

export function StatCards({
  stats,
  customer,
  onAdjustCredit,
}: {
  stats: CustomerStats;
  customer: Customer;
  /** Offered only to those who may manage customers. */
  onAdjustCredit?: () => void;
}) {
  const now = new Date();
  const last = recency(stats.last_order_at, now);
  const unpaid = stats.unpaid_count ?? 0;
  const tier = customer.loyalty_tier
    ? `${customer.loyalty_tier} tier`
    : typeof customer.loyalty_points === 'number'
      ? `${customer.loyalty_points.toLocaleString('en-KE')} pts`
      : null;
  return (
    <section className="cu-stats" aria-label="Customer figures">
      <Stat
        label="Total spent"
        value={statAmount(stats.total_spent)}
        note={last ? `Last order ${last}` : null}
      />
      <Stat
        label="Open balance"
        value={statAmount(stats.open_balance)}
        note={unpaid > 0 ? `${unpaid} unpaid` : 'All paid'}
      />
      <Stat
        label="Orders"
        value={(stats.total_orders ?? 0).toLocaleString('en-KE')}
        note={rhythm(stats.avg_order_interval_days)}
      />
      <Stat label="Avg. order" value={statAmount(stats.aov)} />
      <div className="ol-metric">
        <span className="ol-metric-label">Store credit</span>
        <span className="ol-metric-value">{storeCreditAmount(stats.store_credit)}</span>
        {tier ? <span className="cu-stat-note">{tier}</span> : null}
        {onAdjustCredit ? (
          <Button variant="plain" size="sm" onClick={onAdjustCredit} style={{ alignSelf: 'flex-start' }}>
            Adjust
          </Button>
        ) : null}
      </div>
    </section>
  );
}

export function ContactCard({ customer, save }: { customer: Customer; save: Save }) {
  const [editing, setEditing] = useState(false);
  const [form, setForm] = useState(() => contactFormOf(customer));
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  async function submit() {
    const result = contactChanges(form);
    if (!result.ok) {
      setError(result.error);
      return;
    }
    setBusy(true);
    const outcome = await save(result.changes);
    setBusy(false);
    if (outcome.ok) {
      setEditing(false);
      setError(null);
    } else setError(outcome.error);
  }

  function cancel() {
    setEditing(false);
    setError(null);
  }

  useUnsavedChanges({
    isDirty: editing && contactEdited(form, customer),
    onSave: submit,
    onDiscard: cancel,
  });

  const verified = (flag: boolean | undefined) =>
    flag ? <Badge tone="success">Verified</Badge> : <Badge>Unverified</Badge>;

  return (
    <Card
      title="Contact"
      actions={
        editing ? null : (
          <Button
            variant="plain"
            size="sm"
            onClick={() => {
              setForm(contactFormOf(customer));
              setEditing(true);
            }}
          >
            Edit
          </Button>
        )
      }
    >
      {editing ? (
        <div className="ol-stack">
          <TextField
            label="First name"
            value={form.first_name}
            onChange={(v) => setForm({ ...form, first_name: v })}
          />
          <TextField
            label="Last name"
            value={form.last_name}
            onChange={(v) => setForm({ ...form, last_name: v })}
          />
          <TextField
            label="Phone"
            type="tel"
            value={form.phone}
            onChange={(v) => setForm({ ...form, phone: v })}
          />
          <TextField
            label="KRA PIN (e.g. P051234567X)"
            value={form.kra_pin}
            onChange={(v) => setForm({ ...form, kra_pin: v })}
            autoCapitalize="characters"
          />
          {error ? <Notice tone="critical">{error}</Notice> : null}
          <div style={{ display: 'flex', gap: space[2] }}>
            <Button onClick={() => void submit()} loading={busy}>
              Save
            </Button>
            <Button variant="secondary" onClick={cancel} disabled={busy}>
              Cancel
            </Button>
          </div>
        </div>
      ) : (
        <dl className="ol-kv">
          <dt>Email</dt>
          <dd>
            {customer.email || '—'} {customer.email ? verified(customer.email_verified) : null}
          </dd>
          <dt>Phone</dt>
          <dd>
            {customer.phone || '—'} {customer.phone ? verified(customer.phone_verified) : null}
          </dd>
          <dt>KRA PIN</dt>
          <dd>{customer.kra_pin || '—'}</dd>
          <dt>Language</dt>
          <dd>{(customer.locale || 'en').toUpperCase()}</dd>
          <dt>Preferred channel</dt>
          <dd>{preferredChannel(customer)}</dd>
        </dl>
      )}
    </Card>
  );
}

function preferredChannel(c: Customer): string {
  if (c.marketing_consent?.sms && !c.marketing_consent.email) return 'SMS';
  if (c.email) return 'Email';
  if (c.phone) return 'SMS';
  return '—';
}

export function MarketingCard({ customer, save }: { customer: Customer; save: Save }) {
  const consent = customer.marketing_consent ?? {};
  const email = consent.email ?? customer.marketing_opt_in === true;
  const [error, setError] = useState<string | null>(null);
  const toggle = async (channel: 'email' | 'sms', on: boolean) => {
    const outcome = await save(consentChanges(customer, channel, on));
    setError(outcome.ok ? null : outcome.error);
  };
  const emailSince = optedInText(consent.email_opted_in_at, consent.source);
  const smsSince = optedInText(consent.sms_opted_in_at, consent.source);
  return (
    <Card title="Marketing">
      <div className="ol-stack">
        <Switch
          label="Email subscription"
          description={email ? emailSince : null}
          checked={email}
          onChange={(on) => void toggle('email', on)}
        />
        <Switch
          label="SMS subscription"
          description={consent.sms ? smsSince : null}
          checked={consent.sms === true}
          onChange={(on) => void toggle('sms', on)}
        />
        {error ? <Notice tone="critical">{error}</Notice> : null}
      </div>
    </Card>
  );
}

export function TagsCard({ customer, save }: { customer: Customer; save: Save }) {
  const [text, setText] = useState('');
  const [error, setError] = useState<string | null>(null);
  const tags = customer.customer_tags ?? [];
  async function change(next: string[] | null) {
    if (!next) return;
    const outcome = await save({ customer_tags: next });
    if (outcome.ok) setText('');
    setError(outcome.ok ? null : outcome.error);
  }
  return (
    <Card title="Tags">
      <div className="ol-stack">
        {tags.length ? (
          <div className="cu-tags">
            {tags.map((t) => (
              <span key={t} className="cu-tag">
                {t}
                <button
                  type="button"
                  aria-label={`Remove tag ${t}`}
                  onClick={() => void change(removeTag(tags, t))}
                >
                  ×
                </button>
              </span>
            ))}
          </div>
        ) : (
          <p className="ol-subdued" style={{ margin: 0 }}>
            No tags. Add one to segment this customer.
          </p>
        )}
        <form
          style={{ display: 'flex', gap: space[2], alignItems: 'flex-end' }}
          onSubmit={(e) => {
            e.preventDefault();
            void change(addTag(tags, text));
          }}
        >
          <div style={{ flex: 1, minWidth: 0 }}>
            <TextField label="New tag" labelHidden placeholder="Add tag" value={text} onChange={setText} />
          </div>
          <Button type="submit" variant="secondary" size="sm" disabled={!text.trim()}>
            Add tag
          </Button>
        </form>
        {error ? <Notice tone="critical">{error}</Notice> : null}
      </div>
    </Card>
  );
}

export function NotesPanel({
  customer,
  save,
  inputRef,
}: {
  customer: Customer;
  save: Save;
  inputRef?: Ref<HTMLTextAreaElement>;
}) {
  const [text, setText] = useState(customer.notes ?? '');
  const [status, setStatus] = useState<{ tone: 'success' | 'critical'; text: string } | null>(null);
  const [busy, setBusy] = useState(false);
  async function submit() {
    setBusy(true);
    const outcome = await save({ notes: text });
    setBusy(false);
    setStatus(
      outcome.ok ? { tone: 'success', text: 'Note saved.' } : { tone: 'critical', text: outcome.error },
    );
  }
  const stored = customer.notes ?? '';
  useUnsavedChanges({
    isDirty: text !== stored,
    onSave: submit,
    onDiscard: () => {
      setText(stored);
      setStatus(null);
    },
  });
  return (
    <Card title="Notes" subtitle="Private to merchant">
      <div className="ol-stack">
        <label className="td-visually-hidden" htmlFor="customer-note">
          Note
        </label>
        <textarea
          id="customer-note"
          ref={inputRef}
          className="td-input"
          style={{ minHeight: 120, padding: space[3], fontSize: fontSizes[2], resize: 'vertical' }}
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
        <div>
          <Button onClick={() => void submit()} loading={busy} disabled={text === stored}>
            Save note
          </Button>
        </div>
        {status ? <Notice tone={status.tone}>{status.text}</Notice> : null}
      </div>
    </Card>
  );
}

export function AddressesPanel({ customer }: { customer: Customer }) {
  const list = customer.addresses ?? [];
  const chosen = defaultAddress(customer);
  if (!list.length)
    return (
      <Card>
        <EmptyState title="No addresses on file">
          Ask the customer to add one at checkout, or add it here on their behalf.
        </EmptyState>
      </Card>
    );
  return (
    <div className="ol-stack">
      {list.map((a, i) => (
        <Card key={a._id ?? i}>
          <div style={{ display: 'flex', justifyContent: 'space-between', gap: space[2] }}>
            <address style={{ fontStyle: 'normal' }}>
              {[a.address_line_1, a.address_line_2, a.city, a.state, a.postal_code, a.country]
                .filter(Boolean)
                .map((line) => (
                  <div key={line}>{line}</div>
                ))}
            </address>
            {a === chosen ? <Badge tone="info">Default</Badge> : null}
          </div>
        </Card>
      ))}
    </div>
  );
}

export function OrderList({ orders, empty }: { orders: readonly Order[]; empty: string }) {
  const navigate = useNavigate();
  if (!orders.length) return <p className="ol-subdued">{empty}</p>;
  return (
    <ul className="ol-cards" aria-label="Orders">
      {orders.map((o) => {
        const draft = o.status === 'draft';
        const open = () => navigate(draft ? '/drafts' : `/order/${encodeURIComponent(o._id)}`);
        return (
          <li key={o._id} className="ol-card" onClick={open}>
            <div className="ol-card-main">
              <a
                className="ol-card-title"
                href={draft ? '/drafts' : `/order/${o._id}`}
                onClick={(e) => {
                  e.preventDefault();
                  e.stopPropagation();
                  open();
                }}
              >
                {o.order_number ?? o._id}
              </a>
              <span className="ol-card-meta">
                <span>{tabDate(o.created_at)}</span>
                <span>{listMoney(o.total, o.currency)}</span>
                {draft ? <Badge>Draft</Badge> : <SpecBadge spec={paymentBadge(o, 'tab')} />}
              </span>
            </div>
          </li>
        );
      })}
    </ul>
  );
}

export function TimelinePanel({ events }: { events: readonly TimelineEvent[] }) {
  if (!events.length)
    return (
      <Card>
        <EmptyState title="No activity yet" />
      </Card>
    );
  return (
    <Card title="Timeline">
      <ul style={{ listStyle: 'none', margin: 0, padding: 0 }}>
        {events.map((e, i) => (
          <li key={`${e.created_at ?? ''}-${i}`} className="ol-event">
            <span>{e.message ?? e.type}</span>
            <span className="ol-subdued" style={{ fontSize: fontSizes[1] }}>
              {shortDateTime(e.created_at)}
            </span>
          </li>
        ))}
      </ul>
    </Card>
  );
}
