// Currency, units and time zone: each chosen from a list and saved at once.
import { useState } from 'react';
import { Dialog, ConfirmDialog } from '../../../../../components/ui/Dialog';
import { toast } from '../../../../../components/ui/toastStore';
import {
  CURRENCIES,
  currencyChangeMessage,
  labelOf,
  TIME_ZONES,
  UNIT_SYSTEMS,
  unitSystemChange,
  WEIGHT_UNITS,
  type Choice,
} from '../../lib/general';
import { saveSellerProfile, textOf, useSellerFields } from '../saveSellerProfile';
import { Row, Rows, Section } from '../SettingsRows';

type Key = 'currency' | 'unit_system' | 'weight_unit' | 'timezone';

interface Chooser {
  key: Key;
  title: string;
  choices: readonly Choice[];
}

/** Choosing takes a click or Enter; moving through the list by keyboard saves nothing. */
export function ChoiceList({
  choices,
  current,
  onChoose,
}: {
  choices: readonly Choice[];
  current: string;
  onChoose: (value: string) => void;
}) {
  return (
    <ul className="st-rows" style={{ maxHeight: '60vh', overflow: 'auto' }}>
      {choices.map((c) => (
        <li key={c.value}>
          <button
            type="button"
            className="st-row"
            aria-pressed={c.value === current}
            onClick={() => onChoose(c.value)}
          >
            <span className="st-row-text">
              <span className="st-row-title">{c.label}</span>
            </span>
            {c.value === current ? <span aria-hidden="true">✓</span> : null}
          </button>
        </li>
      ))}
    </ul>
  );
}

export function StoreDefaults() {
  const seller = useSellerFields();
  const [chooser, setChooser] = useState<Chooser | null>(null);
  const [saving, setSaving] = useState<Key | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);
  const currency = textOf(seller.currency) || 'KES';
  const system = textOf(seller.unit_system) || 'metric';
  const units = WEIGHT_UNITS[system] ?? WEIGHT_UNITS.metric ?? [];
  const weight = textOf(seller.weight_unit) || (system === 'imperial' ? 'lb' : 'kg');
  const zone = textOf(seller.timezone) || 'Africa/Nairobi';

  const save = async (key: Key, body: Record<string, unknown>) => {
    setSaving(key);
    try {
      await saveSellerProfile(body);
    } catch {
      toast('Failed to update setting. Please try again.', { tone: 'critical' });
    } finally {
      setSaving(null);
    }
  };

  const choose = (key: Key, value: string) => {
    setChooser(null);
    if (key === 'currency') {
      if (value !== currency) return setConfirming(value);
      return void save(key, { currency: value });
    }
    void save(key, key === 'unit_system' ? unitSystemChange(value) : { [key]: value });
  };

  const value = (key: Key, text: string) => (saving === key ? 'Saving...' : text);
  const open = (key: Key, title: string, choices: readonly Choice[]) => () =>
    setChooser({ key, title, choices });
  const current: Record<Key, string> = { currency, unit_system: system, weight_unit: weight, timezone: zone };

  return (
    <Section title="Store defaults">
      <Rows>
        <Row
          title="Store currency"
          sub="The currency your products are sold in."
          value={value('currency', labelOf(CURRENCIES, currency))}
          onClick={open('currency', 'Store currency', CURRENCIES)}
        />
        <Row
          title="Unit system"
          value={value('unit_system', labelOf(UNIT_SYSTEMS, system))}
          onClick={open('unit_system', 'Unit system', UNIT_SYSTEMS)}
        />
        <Row
          title="Default weight unit"
          value={value('weight_unit', labelOf(units, weight))}
          onClick={open('weight_unit', 'Default weight unit', units)}
        />
        <Row
          title="Time zone"
          sub="Used to calculate order processing times and analytics."
          value={value('timezone', labelOf(TIME_ZONES, zone))}
          onClick={open('timezone', 'Time zone', TIME_ZONES)}
        />
      </Rows>
      {chooser ? (
        <Dialog open onOpenChange={(o) => !o && setChooser(null)} title={chooser.title}>
          <ChoiceList
            choices={chooser.choices}
            current={current[chooser.key]}
            onChoose={(v) => choose(chooser.key, v)}
          />
        </Dialog>
      ) : null}
      <ConfirmDialog
        open={confirming !== null}
        onOpenChange={(o) => !o && setConfirming(null)}
        title="Change store currency?"
        message={confirming ? currencyChangeMessage(currency, confirming) : ''}
        confirmLabel="Change currency"
        onConfirm={() => {
          const next = confirming;
          setConfirming(null);
          if (next) void save('currency', { currency: next });
        }}
      />
    </Section>
  );
}
