// Options (at most three) and the variants made from them; each variant edits its price, stock and codes.
import { useState } from 'react';
import { Button, Card, Notice, space, Switch, TextField } from '../../../../components';
import {
  addOption,
  addOptionValue,
  generateVariants,
  MAX_OPTIONS,
  removeOption,
  removeOptionValue,
  type ProductForm,
  type ProductOption,
  type VariantRow,
} from '../../../../services/products';
import { newKey } from '../lib/useProductEditor';
import { ScanButton } from './ScanButton';

export interface VariantsCardProps {
  form: ProductForm;
  update: (patch: Partial<ProductForm>) => void;
  mode: 'edit' | 'add';
}

export function VariantsCard({ form, update, mode }: VariantsCardProps) {
  const [optionName, setOptionName] = useState('');
  const [optionError, setOptionError] = useState<string | null>(null);
  const [values, setValues] = useState<Record<number, string>>({});
  const [valueErrors, setValueErrors] = useState<Record<number, string | null>>({});

  const setOptions = (options: ProductOption[]) => {
    if (options.length === 0) {
      update({ options: [], variants: [], variantsOn: false });
      return;
    }
    update({ options, variants: generateVariants(options, form.variants, form.price, newKey) });
  };

  const setVariant = (key: string, patch: Partial<VariantRow>) =>
    update({ variants: form.variants.map((v) => (v.key === key ? { ...v, ...patch } : v)) });

  const submitOption = () => {
    const result = addOption(form.options, optionName);
    if (!result.ok) {
      setOptionError(result.error);
      return;
    }
    setOptionError(null);
    setOptionName('');
    setOptions(result.options);
  };

  const submitValue = (index: number) => {
    const result = addOptionValue(form.options, index, values[index] ?? '');
    if (!result.ok) {
      setValueErrors((e) => ({ ...e, [index]: result.error }));
      return;
    }
    setValueErrors((e) => ({ ...e, [index]: null }));
    setValues((v) => ({ ...v, [index]: '' }));
    setOptions(result.options);
  };

  return (
    <Card title={mode === 'add' ? 'Options' : 'Variants'}>
      <div className="pe-stack">
        <Switch
          label={
            mode === 'add'
              ? 'Add options like size or color for product variants'
              : 'Add options like size or color'
          }
          checked={form.variantsOn}
          onChange={(on) =>
            update(on ? { variantsOn: true } : { variantsOn: false, options: [], variants: [] })
          }
        />
        {form.variantsOn ? (
          <>
            {form.options.map((option, index) => (
              <div key={option.name} className="pe-option">
                <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
                  <span className="pe-label">{option.name}</span>
                  <Button
                    variant="plain"
                    size="sm"
                    onClick={() => setOptions(removeOption(form.options, index))}
                  >
                    Remove option
                  </Button>
                </div>
                <div className="pe-chips" aria-label={`${option.name} values`}>
                  {option.values.map((value) => (
                    <span key={value} className="pe-chip">
                      {value}
                      <button
                        type="button"
                        aria-label={`Remove ${value}`}
                        onClick={() => setOptions(removeOptionValue(form.options, index, value))}
                      >
                        ×
                      </button>
                    </span>
                  ))}
                </div>
                <form
                  className="pe-inline"
                  onSubmit={(e) => {
                    e.preventDefault();
                    submitValue(index);
                  }}
                >
                  <TextField
                    label={`Add ${option.name} value`}
                    labelHidden
                    placeholder={`Add ${option.name.toLowerCase()} value`}
                    value={values[index] ?? ''}
                    onChange={(v) => setValues((all) => ({ ...all, [index]: v }))}
                    error={valueErrors[index] ?? undefined}
                  />
                  <Button type="submit" variant="secondary">
                    Add value
                  </Button>
                </form>
              </div>
            ))}
            {form.options.length < MAX_OPTIONS ? (
              <form
                className="pe-inline"
                onSubmit={(e) => {
                  e.preventDefault();
                  submitOption();
                }}
              >
                <TextField
                  label="Option name"
                  placeholder="Size, Color, Material…"
                  value={optionName}
                  onChange={setOptionName}
                  error={optionError ?? undefined}
                />
                <Button type="submit" variant="secondary">
                  Add option
                </Button>
              </form>
            ) : null}
            {form.variants.length > 0 ? (
              <div style={{ overflowX: 'auto' }}>
                <table className="pe-table" aria-label="Variants">
                  <thead>
                    <tr>
                      <th scope="col">Variant</th>
                      <th scope="col">Price</th>
                      <th scope="col">Stock</th>
                      <th scope="col">SKU</th>
                      <th scope="col">Barcode</th>
                    </tr>
                  </thead>
                  <tbody>
                    {form.variants.map((v) => (
                      <tr key={v.key}>
                        <td style={{ whiteSpace: 'nowrap' }}>{v.name}</td>
                        <td>
                          <input
                            className="pe-cell"
                            inputMode="decimal"
                            aria-label={`${v.name} price`}
                            value={v.price}
                            onChange={(e) => setVariant(v.key, { price: e.target.value })}
                          />
                        </td>
                        <td>
                          <input
                            className="pe-cell"
                            inputMode="numeric"
                            aria-label={`${v.name} stock`}
                            value={v.stock}
                            onChange={(e) => setVariant(v.key, { stock: e.target.value })}
                          />
                        </td>
                        <td>
                          <input
                            className="pe-cell"
                            aria-label={`${v.name} SKU`}
                            value={v.sku}
                            onChange={(e) => setVariant(v.key, { sku: e.target.value })}
                          />
                        </td>
                        <td>
                          <span style={{ display: 'flex', gap: space[1], alignItems: 'center' }}>
                            <input
                              className="pe-cell"
                              aria-label={`${v.name} barcode`}
                              value={v.barcode}
                              onChange={(e) => setVariant(v.key, { barcode: e.target.value })}
                            />
                            <ScanButton
                              label={`Scan ${v.name} barcode`}
                              onCode={(code) => setVariant(v.key, { barcode: code })}
                            />
                          </span>
                        </td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            ) : form.options.length > 0 ? (
              <Notice tone="info">Add a value to every option to make the variants.</Notice>
            ) : null}
          </>
        ) : null}
      </div>
    </Card>
  );
}
