// Tax applied at checkout: each change sends the whole tax object and a refused one is put back.
import { useEffect, useState } from 'react';
import { Switch } from '../../../../../components/ui/controls';
import { TextField } from '../../../../../components/ui/fields';
import { toast } from '../../../../../components/ui/toastStore';
import { useAuthStore } from '../../../../../stores/auth';
import { createSettingsForm } from '../../../../../stores/settingsForm';
import { Panel, Section } from '../SettingsRows';

export interface TaxSettingsValue {
  enabled: boolean;
  rate: number;
  name: string;
  prices_include: boolean;
}

export function taxFromSeller(value: unknown): TaxSettingsValue {
  const t = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  return {
    enabled: t.enabled === true,
    rate: typeof t.rate === 'number' && Number.isFinite(t.rate) ? t.rate : 0,
    name: typeof t.name === 'string' ? t.name : 'VAT',
    prices_include: t.prices_include === true,
  };
}

/** The typed rate as a number; 0 when it is not one. */
export function parseTaxRate(text: string): number {
  const n = Number(text.trim().replace(',', '.'));
  return Number.isFinite(n) && text.trim() !== '' ? n : 0;
}

export function TaxSettings() {
  const [form] = useState(() =>
    createSettingsForm<TaxSettingsValue>({
      field: 'tax',
      fromSeller: taxFromSeller,
      saveFailure: 'Failed to save tax settings',
    }),
  );
  const seller = useAuthStore((s) => s.seller);
  useEffect(() => {
    if (seller) form.getState().load(seller);
  }, [seller, form]);
  const { edited, isSaving } = form();
  const tax = edited ?? taxFromSeller(null);
  const [name, setName] = useState(tax.name);
  const [rate, setRate] = useState(String(tax.rate));
  const [seen, setSeen] = useState({ name: tax.name, rate: tax.rate });
  if (seen.name !== tax.name || seen.rate !== tax.rate) {
    setSeen({ name: tax.name, rate: tax.rate });
    setName(tax.name);
    setRate(String(tax.rate));
  }

  const change = async (next: Partial<TaxSettingsValue>) => {
    const state = form.getState();
    state.edit(next);
    if (!form.getState().isDirty) return;
    try {
      await state.save();
    } catch {
      const text = form.getState().error ?? 'Failed to save tax settings';
      form.getState().discard();
      toast(text, { tone: 'critical' });
    }
  };

  return (
    <Section
      title="Tax / VAT"
      subtitle={isSaving ? 'Saving…' : 'Configure tax applied to orders at checkout'}
    >
      <Panel>
        <Switch
          label="Enable tax"
          description="Charge tax on customer orders"
          checked={tax.enabled}
          onChange={(on) => void change({ enabled: on })}
        />
        {tax.enabled ? (
          <>
            <div className="st-field-row">
              <TextField
                label="Tax name"
                placeholder="e.g. VAT, Sales Tax"
                value={name}
                onChange={setName}
                onBlur={() => void change({ name })}
              />
              <TextField
                label="Tax rate (%)"
                placeholder="e.g. 16"
                inputMode="decimal"
                value={rate}
                onChange={setRate}
                onBlur={() => void change({ rate: parseTaxRate(rate) })}
              />
            </div>
            <Switch
              label="Prices include tax"
              description={
                tax.prices_include
                  ? 'Product prices already include tax. Tax is shown as a breakdown at checkout.'
                  : 'Tax is added on top of product prices at checkout.'
              }
              checked={tax.prices_include}
              onChange={(on) => void change({ prices_include: on })}
            />
          </>
        ) : null}
      </Panel>
    </Section>
  );
}
