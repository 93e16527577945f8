// The new-customer form. The service creates the customer; without a network the record is kept on
// this device and synchronised later.
import { useState } from 'react';
import { Navigate, useNavigate } from 'react-router-dom';
import {
  Button,
  Card,
  Checkbox,
  Notice,
  Select,
  Switch,
  TextField,
  fontSizes,
  space,
} from '../../../components';
import { ensureCustomerStyles, useCustomerRights } from '../../../components/customers';
import { failure, notice } from '../../../components/orders';
import { customerAPI, errorMessage, isApiError } from '../../../services/api';
import {
  customerOf,
  EMPTY_NEW_CUSTOMER,
  LOCALES,
  newCustomerRecord,
  pathId,
  type NewCustomerForm,
} from '../../../services/customers';
import { createCustomerOffline, isNetworkError, mintObjectIdHex, notify } from '../../../services/sync';

ensureCustomerStyles();

const OFFLINE_TITLE = 'Customer saved offline';
const OFFLINE_TEXT = "They'll sync to the server when you're back online.";

function existingCustomerOf(err: unknown): string | null {
  if (!isApiError(err) || err.response?.status !== 409) return null;
  const id = (err.response.data as { existing_id?: unknown } | null)?.existing_id;
  return typeof id === 'string' && id ? id : null;
}

export default function NewCustomerScreen() {
  const { canView } = useCustomerRights();
  if (!canView) return <Navigate to="/" replace />;
  return <NewCustomerFormView />;
}

function NewCustomerFormView() {
  const navigate = useNavigate();
  const [form, setForm] = useState<NewCustomerForm>(EMPTY_NEW_CUSTOMER);
  const [errors, setErrors] = useState<{ email?: string; kra_pin?: string }>({});
  const [failureText, setFailureText] = useState<string | null>(null);
  // The customer the service already keeps under the same e-mail or phone.
  const [existingId, setExistingId] = useState<string | null>(null);
  // One id for this form's customer, sent online and kept offline, so a repeat is the same customer.
  const [customerId] = useState(mintObjectIdHex);
  const [saving, setSaving] = useState(false);
  const set =
    <K extends keyof NewCustomerForm>(key: K) =>
    (value: NewCustomerForm[K]) =>
      setForm((f) => ({ ...f, [key]: value }));

  async function save() {
    const built = newCustomerRecord(form);
    if (!built.ok) {
      setErrors({ [built.field]: built.error });
      return;
    }
    setErrors({});
    setFailureText(null);
    setExistingId(null);
    setSaving(true);
    const record = { ...built.record, _id: customerId };
    try {
      const { data } = await customerAPI.create(record);
      const id = customerOf(data)?._id;
      if (id && form.send_invite) {
        try {
          await customerAPI.sendInvite(pathId(id));
          notice('Customer created', 'The account invitation is on its way.');
        } catch (err) {
          failure(
            'Invitation not sent',
            errorMessage(err, 'The customer was saved, but the invitation could not be sent.'),
          );
        }
      } else notice('Customer created');
      navigate(id ? `/customers/${encodeURIComponent(id)}` : '/customers', { replace: true });
    } catch (err) {
      if (isNetworkError(err)) {
        try {
          await createCustomerOffline(record);
          notice(OFFLINE_TITLE, OFFLINE_TEXT, 'info');
          void notify(OFFLINE_TITLE, OFFLINE_TEXT);
          navigate('/customers', { replace: true });
        } catch (queueErr) {
          setFailureText(queueErr instanceof Error ? queueErr.message : 'Failed to save customer');
        }
      } else {
        setFailureText(errorMessage(err, 'Failed to save customer'));
        setExistingId(existingCustomerOf(err));
      }
    } finally {
      setSaving(false);
    }
  }

  return (
    <div className="ol-screen td-root" style={{ maxWidth: 880 }}>
      <Button
        variant="plain"
        size="sm"
        onClick={() => navigate('/customers')}
        style={{ alignSelf: 'flex-start' }}
      >
        ← Customers
      </Button>
      <header className="ol-header">
        <h1>New customer</h1>
      </header>
      <form
        className="ol-stack"
        style={{ gap: space[4] }}
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <Card title="Customer overview">
          <div className="cu-form">
            <TextField label="First name" value={form.first_name} onChange={set('first_name')} />
            <TextField label="Last name" value={form.last_name} onChange={set('last_name')} />
            <div className="cu-form-wide">
              <TextField
                label="Email"
                type="email"
                placeholder="customer@example.com"
                value={form.email}
                onChange={set('email')}
                error={errors.email}
                required
              />
            </div>
            <TextField
              label="Phone"
              type="tel"
              placeholder="+254 700 000000"
              value={form.phone}
              onChange={set('phone')}
            />
            <Select label="Language" options={LOCALES} value={form.locale} onChange={set('locale')} />
            <div className="cu-form-wide ol-stack">
              <Checkbox
                label="Customer agreed to receive marketing emails"
                checked={form.marketing_email}
                onChange={set('marketing_email')}
              />
              <Checkbox
                label="Customer agreed to receive SMS marketing"
                checked={form.marketing_sms}
                onChange={set('marketing_sms')}
              />
            </div>
          </div>
        </Card>

        <Card title="Tax">
          <div className="ol-stack">
            <Switch
              label="Collect tax"
              description="Turn off to mark this customer as tax-exempt at checkout."
              checked={form.collect_tax}
              onChange={set('collect_tax')}
            />
            <TextField
              label="KRA PIN"
              placeholder="e.g. P051234567X"
              value={form.kra_pin}
              onChange={set('kra_pin')}
              error={errors.kra_pin}
              autoCapitalize="characters"
            />
          </div>
        </Card>

        <Card title="Default address">
          <div className="cu-form">
            <div className="cu-form-wide">
              <TextField label="Address" value={form.address_line_1} onChange={set('address_line_1')} />
            </div>
            <div className="cu-form-wide">
              <TextField
                label="Apartment, suite, etc."
                value={form.address_line_2}
                onChange={set('address_line_2')}
              />
            </div>
            <TextField label="City" value={form.city} onChange={set('city')} />
            <TextField label="State / Province" value={form.state} onChange={set('state')} />
            <TextField label="Postal code" value={form.postal_code} onChange={set('postal_code')} />
            <TextField label="Country / Region" value={form.country} onChange={set('country')} />
          </div>
        </Card>

        <Card title="Notes and tags">
          <div className="ol-stack">
            <label className="td-label" htmlFor="new-customer-notes">
              Notes
            </label>
            <textarea
              id="new-customer-notes"
              className="td-input"
              aria-describedby="new-customer-notes-hint"
              style={{ minHeight: 96, padding: space[3], fontSize: fontSizes[2], resize: 'vertical' }}
              value={form.notes}
              onChange={(e) => set('notes')(e.target.value)}
            />
            <span id="new-customer-notes-hint" className="td-hint">
              Private to merchant
            </span>
            <TextField
              label="Tags"
              hint="Comma-separated"
              placeholder="vip, wholesale"
              value={form.tags}
              onChange={set('tags')}
            />
          </div>
        </Card>

        <Card>
          <Checkbox
            label="Send account invitation email"
            description="We'll email the customer a link to set up their account after they're created."
            checked={form.send_invite}
            onChange={set('send_invite')}
          />
        </Card>

        {failureText ? (
          <Notice tone="critical">
            {failureText}
            {existingId ? (
              <>
                {' '}
                <Button
                  variant="plain"
                  size="sm"
                  onClick={() => navigate(`/customers/${encodeURIComponent(existingId)}`)}
                >
                  Open customer
                </Button>
              </>
            ) : null}
          </Notice>
        ) : null}
        <div style={{ display: 'flex', justifyContent: 'flex-end', gap: space[2] }}>
          <Button variant="secondary" onClick={() => navigate('/customers')} disabled={saving}>
            Cancel
          </Button>
          <Button type="submit" loading={saving}>
            Save customer
          </Button>
        </div>
      </form>
    </div>
  );
}
