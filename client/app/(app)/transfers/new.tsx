// New transfer: a route between two active locations, the courier, and lines no larger than what
// the origin holds.
import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Button, Card, ErrorState, Notice, SkeletonText, TextField, toast } from '../../../components';
import { Stepper, StockHeader } from '../../../components/stock';
import {
  addDraftLine,
  canSaveDraft,
  clampQuantity,
  totalUnits,
  type DraftLine,
} from '../../../services/inventory';
import { ProductPicker } from './components/ProductPicker';
import { useNewTransfer } from './lib/useNewTransfer';

function Chips({
  label,
  options,
  value,
  onChange,
}: {
  label: string;
  options: { _id: string; name: string }[];
  value: string;
  onChange: (id: string) => void;
}) {
  return (
    <div className="st-chips" role="group" aria-label={label}>
      {options.map((l) => (
        <button
          key={l._id}
          type="button"
          className="st-chip"
          aria-pressed={value === l._id}
          onClick={() => onChange(l._id)}
        >
          {l.name}
        </button>
      ))}
    </div>
  );
}

export default function NewTransferScreen() {
  const navigate = useNavigate();
  const t = useNewTransfer();
  const { form, setForm } = t;
  const [picking, setPicking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const ready = canSaveDraft(form);
  const setLine = (id: string, change: (l: DraftLine) => number) =>
    setForm((f) => ({
      ...f,
      lines: f.lines.map((l) =>
        l.product_id === id ? { ...l, quantity: clampQuantity(change(l), l.cap) } : l,
      ),
    }));

  async function save(send: boolean) {
    setError(null);
    const outcome = await t.save(send);
    if (!outcome) return;
    if (outcome.kind === 'failed') {
      setError(outcome.error);
      return;
    }
    if (outcome.kind === 'sendFailed') {
      toast('Saved as a draft, not sent', { description: outcome.error, tone: 'critical' });
      navigate(`/transfers/${outcome.transfer._id}`, { replace: true, state: { sendError: outcome.error } });
      return;
    }
    navigate(`/transfers/${outcome.transfer._id}`, { replace: true });
  }

  const locations = t.locations ?? [];
  const destinations = locations.filter((l) => l._id !== form.originId);

  return (
    <div className="st-screen td-root">
      <StockHeader
        back={{ to: '/transfers', label: 'Transfers' }}
        title="New transfer"
        subtitle="Pick a route, assign a courier, and only ship what the origin physically holds."
      />
      {t.locationsError ? (
        <Card>
          <ErrorState message={t.locationsError} onRetry={t.loadLocations} />
        </Card>
      ) : t.locations === null ? (
        <Card>
          <SkeletonText lines={4} />
        </Card>
      ) : (
        <div className="st-grid">
          <div className="st-stack">
            <Card title="Route">
              <div className="st-stack">
                <div>
                  <p className="st-label">Origin</p>
                  {locations.length === 0 ? (
                    <p className="st-hint">No active locations. Add one in Settings.</p>
                  ) : (
                    <Chips
                      label="Origin"
                      options={locations}
                      value={form.originId}
                      onChange={t.chooseOrigin}
                    />
                  )}
                </div>
                <div>
                  <p className="st-label">Destination</p>
                  {!form.originId ? (
                    <p className="st-hint">Select origin first.</p>
                  ) : destinations.length === 0 ? (
                    <p className="st-hint">No other locations available.</p>
                  ) : (
                    <Chips
                      label="Destination"
                      options={destinations}
                      value={form.destinationId}
                      onChange={(destinationId) => setForm((f) => ({ ...f, destinationId }))}
                    />
                  )}
                </div>
              </div>
            </Card>
            <Card
              title="Items"
              subtitle="Origin stock is enforced — you can't draft for inventory the depot doesn't hold."
              actions={
                <Button
                  variant="secondary"
                  size="sm"
                  disabled={!form.originId}
                  onClick={() => setPicking(true)}
                >
                  Add product
                </Button>
              }
            >
              {form.lines.length === 0 ? (
                <p className="st-hint">Add the first product to start the manifest.</p>
              ) : (
                <ul className="st-lines" aria-label="Manifest">
                  {form.lines.map((l) => (
                    <li key={l.product_id} className="st-line">
                      <span className="st-line-main">
                        <strong>{l.title}</strong>
                        <span className="st-sub">
                          {l.sku ? `${l.sku} · ` : ''}
                          {l.cap} at origin
                        </span>
                      </span>
                      <Stepper
                        label={`Quantity of ${l.title}`}
                        value={l.quantity}
                        canLower={l.quantity > 0}
                        canRaise={l.quantity < l.cap}
                        onStep={(d) => setLine(l.product_id, (x) => x.quantity + d)}
                        onType={(v) => setLine(l.product_id, () => v)}
                      />
                      <Button
                        variant="plain"
                        size="sm"
                        aria-label={`Remove ${l.title}`}
                        onClick={() =>
                          setForm((f) => ({
                            ...f,
                            lines: f.lines.filter((x) => x.product_id !== l.product_id),
                          }))
                        }
                      >
                        Remove
                      </Button>
                    </li>
                  ))}
                </ul>
              )}
              <div className="st-footer">
                <span>Total units</span>
                <strong>{totalUnits(form.lines)}</strong>
              </div>
            </Card>
          </div>
          <div className="st-stack">
            <Card title="Courier" subtitle="Who's carrying the stock? Boda rider, driver, or staff.">
              <div className="st-stack">
                <TextField
                  label="Driver name"
                  value={form.courierName}
                  onChange={(courierName) => setForm((f) => ({ ...f, courierName }))}
                />
                <TextField
                  label="Phone"
                  type="tel"
                  value={form.courierPhone}
                  onChange={(courierPhone) => setForm((f) => ({ ...f, courierPhone }))}
                />
                <TextField
                  label="Vehicle plate"
                  value={form.vehiclePlate}
                  onChange={(vehiclePlate) => setForm((f) => ({ ...f, vehiclePlate }))}
                />
              </div>
            </Card>
            <Card title="Notes">
              <TextField
                label="Notes"
                labelHidden
                hint="Optional. Special instructions for the courier or receiver."
                value={form.notes}
                onChange={(notes) => setForm((f) => ({ ...f, notes }))}
              />
            </Card>
            <Card>
              <div className="st-stack">
                {!ready ? (
                  <p className="st-hint">Pick an origin, destination, and at least one product.</p>
                ) : null}
                {error ? <Notice tone="critical">{error}</Notice> : null}
                <Button
                  variant="secondary"
                  disabled={!ready || t.saving !== null}
                  loading={t.saving === 'draft'}
                  onClick={() => void save(false)}
                >
                  Save as draft
                </Button>
                <Button
                  disabled={!ready || t.saving !== null}
                  loading={t.saving === 'send'}
                  onClick={() => void save(true)}
                >
                  Save &amp; send
                </Button>
              </div>
            </Card>
          </div>
        </div>
      )}
      <ProductPicker
        open={picking}
        onOpenChange={setPicking}
        originId={form.originId}
        chosen={new Set(form.lines.map((l) => l.product_id))}
        onPick={(item) => setForm((f) => ({ ...f, lines: addDraftLine(f.lines, item) }))}
      />
    </div>
  );
}
