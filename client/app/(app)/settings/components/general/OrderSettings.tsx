// The order number's prefix and suffix, the KRA PIN orders are reported under, and what happens to
// an order once it is paid and fulfilled.
import { useState } from 'react';
import { KRA_PIN_CHECKER_URL } from '../../../../../services/outsideLinks';
import { RadioGroup, Switch } from '../../../../../components/ui/controls';
import { TextField } from '../../../../../components/ui/fields';
import { toast } from '../../../../../components/ui/toastStore';
import {
  AUTO_FULFILLMENT,
  kraPinState,
  normaliseKraPin,
  ORDER_AFFIX_MAX,
  orderIdPreview,
} from '../../lib/general';
import { saveSellerProfile, textOf, useSellerFields } from '../saveSellerProfile';
import { Panel, Section } from '../SettingsRows';

export function OrderIdFormat() {
  const seller = useSellerFields();
  const storedPrefix = typeof seller.order_prefix === 'string' ? seller.order_prefix : '#';
  const storedSuffix = textOf(seller.order_suffix);
  const [prefix, setPrefix] = useState(storedPrefix);
  const [suffix, setSuffix] = useState(storedSuffix);
  // A new stored value (this save's answer, or another device's) replaces the fields.
  const [seen, setSeen] = useState(`${storedPrefix}\u0000${storedSuffix}`);
  if (seen !== `${storedPrefix}\u0000${storedSuffix}`) {
    setSeen(`${storedPrefix}\u0000${storedSuffix}`);
    setPrefix(storedPrefix);
    setSuffix(storedSuffix);
  }

  const saveBoth = async () => {
    if (prefix === storedPrefix && suffix === storedSuffix) return;
    try {
      await saveSellerProfile({ order_prefix: prefix, order_suffix: suffix });
    } catch {
      toast('Failed to update order ID format.', { tone: 'critical' });
      setPrefix(storedPrefix);
      setSuffix(storedSuffix);
    }
  };

  return (
    <Section
      title="Order ID format"
      subtitle="Shown on the order page, customer pages, and customer order notifications to identify orders."
    >
      <Panel>
        <div className="st-field-row">
          <TextField
            label="Prefix"
            placeholder="#"
            maxLength={ORDER_AFFIX_MAX}
            value={prefix}
            onChange={setPrefix}
            onBlur={() => void saveBoth()}
          />
          <TextField
            label="Suffix"
            placeholder="—"
            maxLength={ORDER_AFFIX_MAX}
            value={suffix}
            onChange={setSuffix}
            onBlur={() => void saveBoth()}
          />
        </div>
        <p className="st-row-sub" style={{ margin: 0 }} aria-live="polite">
          Your order ID will appear as {orderIdPreview(prefix, suffix)}
        </p>
      </Panel>
    </Section>
  );
}

export function TaxCompliance() {
  const seller = useSellerFields();
  const stored = normaliseKraPin(textOf(seller.tax_id));
  const [pin, setPin] = useState(stored);
  const [refusal, setRefusal] = useState(false);
  const [seen, setSeen] = useState(stored);
  if (seen !== stored) {
    setSeen(stored);
    setPin(stored);
  }
  const state = kraPinState(pin);

  const leave = async () => {
    const next = normaliseKraPin(pin);
    if (next === stored) return setPin(stored);
    if (next && kraPinState(next) !== 'valid') {
      setRefusal(true);
      return setPin(stored);
    }
    setPin(next);
    try {
      await saveSellerProfile({ tax_id: next });
    } catch {
      toast('Failed to update KRA PIN.', { tone: 'critical' });
      setPin(stored);
    }
  };

  const hint =
    state === 'empty'
      ? 'Orders will not be reported to KRA until you add your PIN.'
      : state === 'valid'
        ? 'Every paid order will be sent to KRA under this PIN. Confirm it belongs to your business before your next sale.'
        : 'This doesn’t look like a valid KRA PIN. They’re 11 characters starting with A or P (e.g. P051234567X).';

  return (
    <Section title="Tax compliance">
      <Panel>
        <TextField
          label="KRA PIN"
          placeholder="P123456789Z"
          value={pin}
          onChange={(v) => {
            setPin(v);
            setRefusal(false);
          }}
          onBlur={() => void leave()}
          autoCapitalize="characters"
          hint={hint}
        />
        {refusal ? (
          <div role="alert" className="td-notice" data-tone="critical">
            <span className="td-notice-bar" aria-hidden="true" />
            <div className="td-notice-body">
              <span className="td-notice-title">Invalid KRA PIN</span>
              <span>
                KRA PINs are 11 characters, starting with A or P followed by 9 digits and a letter (e.g.
                P051234567X). Verify yours on KRA iTax before saving.
              </span>
            </div>
          </div>
        ) : null}
        {state === 'valid' ? (
          <a href={KRA_PIN_CHECKER_URL} target="_blank" rel="noopener noreferrer">
            Verify {normaliseKraPin(pin)} on KRA iTax ↗
          </a>
        ) : null}
      </Panel>
    </Section>
  );
}

export function OrderProcessing() {
  const seller = useSellerFields();
  const storedFulfillment = textOf(seller.auto_fulfillment) || 'all';
  const storedArchive = seller.auto_archive_orders !== false;
  const [fulfillment, setFulfillment] = useState(storedFulfillment);
  const [archive, setArchive] = useState(storedArchive);
  const [saving, setSaving] = useState<'fulfillment' | 'archive' | null>(null);
  const [seen, setSeen] = useState({ storedFulfillment, storedArchive });
  if (seen.storedFulfillment !== storedFulfillment || seen.storedArchive !== storedArchive) {
    setSeen({ storedFulfillment, storedArchive });
    setFulfillment(storedFulfillment);
    setArchive(storedArchive);
  }

  const saveFulfillment = async (value: string) => {
    setFulfillment(value);
    setSaving('fulfillment');
    try {
      await saveSellerProfile({ auto_fulfillment: value });
    } catch {
      setFulfillment(storedFulfillment);
      toast('Failed to update fulfillment setting.', { tone: 'critical' });
    } finally {
      setSaving(null);
    }
  };
  const saveArchive = async (value: boolean) => {
    setArchive(value);
    setSaving('archive');
    try {
      await saveSellerProfile({ auto_archive_orders: value });
    } catch {
      setArchive(storedArchive);
      toast('Failed to update archive setting.', { tone: 'critical' });
    } finally {
      setSaving(null);
    }
  };

  return (
    <Section title="Order processing">
      <Panel>
        <strong>{saving === 'fulfillment' ? 'Saving...' : 'After an order has been paid'}</strong>
        <RadioGroup
          label="After an order has been paid"
          options={AUTO_FULFILLMENT}
          value={fulfillment}
          onChange={(v) => void saveFulfillment(v)}
        />
        <strong>{saving === 'archive' ? 'Saving...' : 'After an order has been fulfilled and paid'}</strong>
        <Switch
          label="Automatically archive the order"
          description="The order will be removed from your list of open orders."
          checked={archive}
          onChange={(v) => void saveArchive(v)}
        />
      </Panel>
    </Section>
  );
}
