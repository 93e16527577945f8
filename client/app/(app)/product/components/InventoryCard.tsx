// Stock per location (or the one "Default" row), the codes and the KRA HS code.
import { useState } from 'react';
import { Badge, Button, Card, Checkbox, Dialog, space, Switch, TextField } from '../../../../components';
import { sellerAPI } from '../../../../services/api';
import { parseCount, type LocationRow, type ProductForm } from '../../../../services/products';
import type { Location } from '../lib/useProductEditor';
import { ScanButton } from './ScanButton';

export interface InventoryCardProps {
  form: ProductForm;
  update: (patch: Partial<ProductForm>) => void;
  mode: 'edit' | 'add';
  locations: Location[];
  onLocationCreated: (location: Location) => void;
}

const COUNT_FIELDS = ['unavailable', 'committed', 'available'] as const;

function onHand(row: LocationRow): number {
  return parseCount(row.unavailable) + parseCount(row.committed) + parseCount(row.available);
}

export function InventoryCard({ form, update, mode, locations, onLocationCreated }: InventoryCardProps) {
  const [adding, setAdding] = useState(false);
  const perVariant = form.variantsOn && form.variants.length > 0;
  const setRow = (index: number, patch: Partial<LocationRow>) =>
    update({ locations: form.locations.map((l, i) => (i === index ? { ...l, ...patch } : l)) });

  return (
    <Card title="Inventory">
      <div className="pe-stack">
        <Switch
          label="Inventory tracked"
          checked={form.trackInventory}
          onChange={(trackInventory) => update({ trackInventory })}
        />
        {perVariant && mode === 'add' ? (
          <p className="pe-hint">SKU, barcode, and stock are managed per variant above.</p>
        ) : null}
        {form.trackInventory && !(perVariant && mode === 'add') ? (
          <div style={{ overflowX: 'auto' }}>
            <table className="pe-table" aria-label="Stock by location">
              <thead>
                <tr>
                  <th scope="col">Location</th>
                  <th scope="col">Unavailable</th>
                  <th scope="col">Committed</th>
                  <th scope="col">Available</th>
                  <th scope="col">On hand</th>
                </tr>
              </thead>
              <tbody>
                {form.locations.length === 0 ? (
                  <tr>
                    <td>Default</td>
                    <td>0</td>
                    <td>0</td>
                    <td>
                      <input
                        className="pe-cell"
                        inputMode="numeric"
                        aria-label="Default available"
                        disabled={perVariant}
                        value={perVariant ? '' : form.stock}
                        placeholder={perVariant ? 'Per variant' : undefined}
                        onChange={(e) => update({ stock: e.target.value })}
                      />
                    </td>
                    <td>{perVariant ? '—' : parseCount(form.stock)}</td>
                  </tr>
                ) : (
                  form.locations.map((row, index) => (
                    <tr key={row.location_id || index}>
                      <td>{row.name || 'Location'}</td>
                      {COUNT_FIELDS.map((field) => (
                        <td key={field}>
                          <input
                            className="pe-cell"
                            inputMode="numeric"
                            aria-label={`${row.name} ${field}`}
                            value={row[field]}
                            onChange={(e) => setRow(index, { [field]: e.target.value })}
                          />
                        </td>
                      ))}
                      <td>{onHand(row)}</td>
                    </tr>
                  ))
                )}
              </tbody>
            </table>
          </div>
        ) : null}
        {form.trackInventory && mode === 'edit' ? (
          <div>
            <Button variant="secondary" size="sm" onClick={() => setAdding(true)}>
              Add location
            </Button>
          </div>
        ) : null}
        {!(perVariant && mode === 'add') ? (
          <details open={mode === 'add' || undefined}>
            <summary className="pe-label" style={{ cursor: 'pointer' }}>
              More details
            </summary>
            <div className="pe-stack" style={{ marginTop: space[3] }}>
              {!perVariant ? (
                <div className="pe-row">
                  <TextField
                    label="SKU (Stock Keeping Unit)"
                    value={form.sku}
                    onChange={(sku) => update({ sku })}
                  />
                  <div className="pe-inline">
                    <TextField
                      label="Barcode (ISBN, UPC, GTIN, etc.)"
                      value={form.barcode}
                      onChange={(barcode) => update({ barcode })}
                    />
                    <ScanButton label="Scan barcode" onCode={(barcode) => update({ barcode })} />
                  </div>
                </div>
              ) : null}
              <TextField
                label="KRA HS Code"
                placeholder="e.g. 99010000"
                value={form.kraHsCode}
                onChange={(v) => update({ kraHsCode: v.toUpperCase() })}
                hint="Required for eTIMS fiscalization under the Finance Act 2026. Leave blank to use the general goods classification."
              />
              {form.trackInventory ? (
                <Checkbox
                  label="Continue selling when out of stock"
                  checked={form.allowBackorder}
                  onChange={(allowBackorder) => update({ allowBackorder })}
                />
              ) : null}
            </div>
          </details>
        ) : (
          <TextField
            label="KRA HS Code"
            placeholder="e.g. 99010000"
            value={form.kraHsCode}
            onChange={(v) => update({ kraHsCode: v.toUpperCase() })}
            hint="Required for eTIMS fiscalization under the Finance Act 2026. Leave blank to use the general goods classification."
          />
        )}
      </div>
      <LocationDialog
        open={adding}
        onOpenChange={setAdding}
        locations={locations.filter(
          (l) => l.active !== false && !form.locations.some((r) => r.location_id === l._id),
        )}
        onChoose={(location) => {
          update({
            locations: [
              ...form.locations,
              {
                location_id: location._id,
                name: location.name,
                unavailable: '0',
                committed: '0',
                available: '0',
                rest: {},
              },
            ],
          });
          setAdding(false);
        }}
        onCreated={onLocationCreated}
      />
    </Card>
  );
}

function LocationDialog({
  open,
  onOpenChange,
  locations,
  onChoose,
  onCreated,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  locations: Location[];
  onChoose: (location: Location) => void;
  onCreated: (location: Location) => void;
}) {
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);

  async function create() {
    if (!name.trim() || busy) return;
    setBusy(true);
    try {
      const { data } = await sellerAPI.addLocation({ name: name.trim() });
      const body = (data ?? {}) as Location & { location?: Location };
      const location = body.location ?? body;
      if (typeof location._id === 'string') {
        onCreated(location);
        onChoose(location);
        setName('');
      }
    } catch {
      // The dialog stays open for another try.
    } finally {
      setBusy(false);
    }
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange} title="Add location">
      <div className="pe-stack">
        <span className="pe-label">Select an existing location</span>
        {locations.length === 0 ? (
          <p className="pe-hint">Every location is already in the table.</p>
        ) : (
          <ul className="pe-list">
            {locations.map((l) => (
              <li key={l._id}>
                <button type="button" onClick={() => onChoose(l)}>
                  <span>
                    {l.name}
                    <br />
                    <span className="pe-hint">
                      {[l.address, l.city, l.country].filter(Boolean).join(', ')}
                    </span>
                  </span>
                  {l.default ? <Badge tone="info">Default</Badge> : null}
                </button>
              </li>
            ))}
          </ul>
        )}
        <span className="pe-label">Or create a new location</span>
        <form
          className="pe-inline"
          onSubmit={(e) => {
            e.preventDefault();
            void create();
          }}
        >
          <TextField
            label="Location name"
            labelHidden
            placeholder="Location name"
            value={name}
            onChange={setName}
          />
          <Button type="submit" variant="secondary" loading={busy}>
            Create
          </Button>
        </form>
      </div>
    </Dialog>
  );
}
