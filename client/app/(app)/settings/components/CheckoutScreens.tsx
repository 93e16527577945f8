// What the storefront's checkout asks for, and what customer accounts may do. Each screen edits one
// object of the seller record and saves it through the unsaved-changes bar.
import type { ReactNode } from 'react';
import { IconButton } from '../../../../components/ui/Button';
import { RadioGroup, Switch } from '../../../../components/ui/controls';
import { TextField } from '../../../../components/ui/fields';
import { Spinner } from '../../../../components/ui/Spinner';
import { useSettingsForm } from '../../../../stores/settingsForm';
import {
  ACCOUNT_MODES,
  ACCOUNT_PERMISSIONS,
  CONSENT_CHOICES,
  CONTACT_METHODS,
  DEFAULT_TIPS,
  fieldSettingLabel,
  LOGIN_METHODS,
  mergeCheckout,
  mergeCustomerConfig,
  nextFieldSetting,
  NOTIFY_CHANNELS,
  tipValue,
  WHATSAPP_CONSENT,
  type CheckoutField,
  type CheckoutSettings,
  type Choice,
  type CustomerConfig,
} from '../lib/checkout';

function Section({
  id,
  title,
  sub,
  children,
}: {
  id: string;
  title: string;
  sub: string;
  children: ReactNode;
}) {
  return (
    <section className="st-section" aria-labelledby={id}>
      <div>
        <h2 id={id} style={{ margin: 0, fontSize: 18 }}>
          {title}
        </h2>
        <p className="st-row-sub" style={{ margin: 0 }}>
          {sub}
        </p>
      </div>
      <div className="st-rows" style={{ padding: '8px 16px', display: 'grid', gap: 8 }}>
        {children}
      </div>
    </section>
  );
}

function Choices({
  label,
  choices,
  value,
  onChange,
}: {
  label: string;
  choices: Choice[];
  value: string;
  onChange: (v: string) => void;
}) {
  return (
    <RadioGroup
      label={label}
      options={choices.map((c) => ({
        value: c.value,
        label: c.tag ? (
          <>
            {c.label}{' '}
            <span className="st-badge" style={{ background: '#E3F1DF', color: '#0B5A3A' }}>
              {c.tag}
            </span>
          </>
        ) : (
          c.label
        ),
        description: c.description,
      }))}
      value={value}
      onChange={onChange}
    />
  );
}

function SaveError({ text, onDismiss }: { text: string | null; onDismiss: () => void }) {
  if (!text) return null;
  return (
    <div className="st-banner" role="alert">
      <span aria-hidden="true">⚠</span>
      <span>{text}</span>
      <IconButton label="Dismiss" onClick={onDismiss}>
        ×
      </IconButton>
    </div>
  );
}

const FIELD_ROWS: { field: CheckoutField; label: string }[] = [
  { field: 'company_field', label: 'Company name' },
  { field: 'address_line2_field', label: 'Address line 2 (apt, suite, etc.)' },
  { field: 'phone_field', label: 'Phone number' },
];

const CHECKOUT_FORM = {
  field: 'checkout',
  fromSeller: mergeCheckout,
  saveFailure: 'Failed to save checkout settings',
};

export function CheckoutSettingsScreen() {
  const form = useSettingsForm<CheckoutSettings>(CHECKOUT_FORM);
  const c = form.edited;
  if (!c) return <Spinner label="Loading checkout settings" />;
  const edit = (patch: Partial<CheckoutSettings>) => form.edit(patch);

  return (
    <div>
      <SaveError text={form.error} onDismiss={() => form.setError(null)} />
      <Section
        id="co-contact"
        title="Customer contact method"
        sub="How customers identify themselves at checkout"
      >
        <Choices
          label="Customer contact method"
          choices={CONTACT_METHODS}
          value={c.contact_method}
          onChange={(contact_method) => edit({ contact_method })}
        />
      </Section>

      <Section id="co-info" title="Customer information" sub="Configure which fields appear at checkout">
        <Switch
          label="Full name (first + last)"
          description="Require customers to enter their last name"
          checked={c.require_full_name}
          onChange={(require_full_name) => edit({ require_full_name })}
        />
        {FIELD_ROWS.map(({ field, label }) => (
          <button
            key={field}
            type="button"
            className="st-row"
            style={{ padding: '8px 0' }}
            onClick={() => edit({ [field]: nextFieldSetting(field, c[field]) })}
            aria-label={`${label}: ${fieldSettingLabel(c[field])}. Change`}
          >
            <span className="st-row-text">
              <span className="st-row-title">{label}</span>
            </span>
            <span className="st-badge" style={{ background: '#EDEEEF', color: '#202223' }}>
              {fieldSettingLabel(c[field])}
            </span>
          </button>
        ))}
      </Section>

      <Section id="co-consent" title="Marketing consent" sub="Show a marketing opt-in checkbox at checkout">
        <Choices
          label="Marketing consent"
          choices={CONSENT_CHOICES}
          value={c.marketing_consent}
          onChange={(marketing_consent) => edit({ marketing_consent })}
        />
      </Section>

      <Section id="co-tips" title="Tipping" sub="Allow customers to add a tip at checkout">
        <Switch
          label="Enable tipping"
          description="Show tip options during checkout"
          checked={c.tipping_enabled}
          onChange={(on) =>
            edit(
              on && !(c.tipping_options?.length > 0)
                ? { tipping_enabled: true, tipping_options: DEFAULT_TIPS }
                : { tipping_enabled: on },
            )
          }
        />
        {c.tipping_enabled ? (
          <div>
            <p className="td-label" style={{ margin: '8px 0' }}>
              Tip percentages
            </p>
            <div className="st-field-row" style={{ maxWidth: 360 }}>
              {c.tipping_options.map((tip, i) => (
                <TextField
                  key={i}
                  label={`Tip option ${i + 1}`}
                  labelHidden
                  inputMode="numeric"
                  maxLength={2}
                  value={String(tip)}
                  suffix={
                    <span className="td-affix" data-side="end">
                      %
                    </span>
                  }
                  onChange={(text) =>
                    edit({ tipping_options: c.tipping_options.map((t, j) => (j === i ? tipValue(text) : t)) })
                  }
                />
              ))}
            </div>
          </div>
        ) : null}
      </Section>
    </div>
  );
}

const CUSTOMER_FORM = {
  field: 'customer_config',
  fromSeller: mergeCustomerConfig,
  // SMS marketing is never switched on, whatever a copy says.
  toBody: (c: CustomerConfig): CustomerConfig => ({ ...c, sms_marketing: 'disabled' }),
  saveFailure: 'Failed to save customer settings',
};

export function CustomerSettingsScreen() {
  const form = useSettingsForm<CustomerConfig>(CUSTOMER_FORM);
  const c = form.edited;
  if (!c) return <Spinner label="Loading customer settings" />;
  const edit = (patch: Partial<CustomerConfig>) => form.edit(patch);

  return (
    <div>
      <SaveError text={form.error} onDismiss={() => form.setError(null)} />
      <Section
        id="cu-accounts"
        title="Customer accounts"
        sub="Control whether customers need an account to purchase"
      >
        <Choices
          label="Customer accounts"
          choices={ACCOUNT_MODES}
          value={c.account_mode}
          onChange={(account_mode) => edit({ account_mode })}
        />
      </Section>

      {c.account_mode !== 'disabled' ? (
        <>
          <Section id="cu-login" title="Login method" sub="How customers sign in to their account">
            <Choices
              label="Login method"
              choices={LOGIN_METHODS}
              value={c.login_method}
              onChange={(login_method) => edit({ login_method })}
            />
          </Section>
          <Section id="cu-perms" title="Account permissions" sub="What customers can do in their account">
            {ACCOUNT_PERMISSIONS.map((p) => (
              <Switch
                key={p.value}
                label={p.label}
                description={p.description}
                checked={c[p.value]}
                onChange={(on) => edit({ [p.value]: on })}
              />
            ))}
          </Section>
        </>
      ) : null}

      <Section
        id="cu-marketing"
        title="Marketing & communication"
        sub="Collect consent for WhatsApp marketing; order updates are separate."
      >
        {(
          [
            ['whatsapp_marketing', 'WhatsApp marketing'],
            ['whatsapp_updates', 'WhatsApp order updates'],
          ] as const
        ).map(([key, label]) => (
          <div key={key}>
            <p className="td-label" style={{ margin: '8px 0' }}>
              {label}
            </p>
            <div className="st-chips" role="group" aria-label={label}>
              {WHATSAPP_CONSENT.map((o) => (
                <button
                  key={o.value}
                  type="button"
                  className="st-chip"
                  aria-pressed={c[key] === o.value}
                  onClick={() => edit({ [key]: o.value })}
                >
                  {o.label}
                </button>
              ))}
            </div>
          </div>
        ))}
      </Section>

      <Section id="cu-notify" title="Order notifications" sub="How customers receive order updates">
        <Choices
          label="Order notifications"
          choices={NOTIFY_CHANNELS}
          value={c.order_notify_via}
          onChange={(order_notify_via) => edit({ order_notify_via })}
        />
      </Section>
    </div>
  );
}
