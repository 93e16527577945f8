// The shipping screen's dialogs. Each edits its own copy and hands it back on Save; nothing is sent
// to the service from here except a branch's pickup settings, which the screen saves.
import { useEffect, useState, type ReactNode } from 'react';
import { Button } from '../../../../components/ui/Button';
import { RadioGroup } from '../../../../components/ui/controls';
import { Dialog } from '../../../../components/ui/Dialog';
import { TextField } from '../../../../components/ui/fields';
import { placesAPI } from '../../../../services/api/search';
import { suggestionsOf, type AddressSuggestion } from '../lib/locations';
import {
  addArea,
  digitsValue,
  distancePreview,
  ESTIMATE_LABELS,
  PICKUP_CHOICE_LABELS,
  PICKUP_READY_TIMES,
  ZONE_ESTIMATES,
  zoneReady,
  type DistanceRates,
  type LocalDelivery,
  type PickupFields,
  type PickupReadyTime,
  type ZoneDraft,
} from '../lib/shipping';

const SEARCH_DELAY_MS = 300;
const MIN_SEARCH_CHARS = 2;

interface EditDialogProps {
  title: string;
  description?: ReactNode;
  submitLabel?: string;
  canSubmit?: boolean;
  busy?: boolean;
  onSubmit: () => void;
  onClose: () => void;
  children: ReactNode;
}

function EditDialog({
  title,
  description,
  submitLabel = 'Save',
  canSubmit = true,
  busy = false,
  onSubmit,
  onClose,
  children,
}: EditDialogProps) {
  const submit = () => canSubmit && !busy && onSubmit();
  return (
    <Dialog
      open
      onOpenChange={(o) => !o && !busy && onClose()}
      title={title}
      description={description}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button onClick={submit} disabled={!canSubmit} loading={busy}>
            {submitLabel}
          </Button>
        </>
      }
    >
      <form
        className="st-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        {children}
      </form>
    </Dialog>
  );
}

/** An amount field that keeps digits only; empty reads as 0. */
function DigitsField({
  label,
  value,
  onChange,
  placeholder,
  hint,
  prefix,
}: {
  label: string;
  value: number;
  onChange: (n: number) => void;
  placeholder?: string;
  hint?: ReactNode;
  prefix?: string;
}) {
  const [text, setText] = useState(value ? String(value) : '');
  return (
    <TextField
      label={label}
      inputMode="numeric"
      value={text}
      placeholder={placeholder}
      hint={hint}
      prefix={prefix}
      onChange={(t) => {
        const digits = t.replace(/\D/g, '');
        setText(digits);
        onChange(digitsValue(digits));
      }}
    />
  );
}

function EstimateChips({
  value,
  onChange,
  label,
}: {
  value: string;
  onChange: (v: string) => void;
  label: string;
}) {
  return (
    <div>
      <p className="td-label" style={{ margin: 0 }}>
        {label}
      </p>
      <div className="st-chips" role="group" aria-label={label}>
        {ZONE_ESTIMATES.map((e) => (
          <button
            key={e}
            type="button"
            className="st-chip"
            aria-pressed={value === e}
            onClick={() => onChange(e)}
          >
            {ESTIMATE_LABELS[e]}
          </button>
        ))}
      </div>
    </div>
  );
}

/** Place search: each change cancels the pending one; 2 characters or more search after 300 ms. */
function AreaSearch({
  country,
  placeholder,
  customLabel,
  onChoose,
}: {
  country: string;
  placeholder: string;
  customLabel: (text: string) => string;
  onChoose: (name: string, placeId: string) => void;
}) {
  const [text, setText] = useState('');
  const [suggestions, setSuggestions] = useState<AddressSuggestion[]>([]);
  const [searching, setSearching] = useState(false);

  useEffect(() => {
    const query = text.trim();
    if (query.length < MIN_SEARCH_CHARS) return;
    let live = true;
    const timer = window.setTimeout(() => {
      setSearching(true);
      placesAPI
        .autocomplete(query, country)
        .then(
          (res) => suggestionsOf(res.data),
          () => [],
        )
        .then((found) => {
          if (!live) return;
          setSuggestions(found);
          setSearching(false);
        });
    }, SEARCH_DELAY_MS);
    return () => {
      window.clearTimeout(timer);
      live = false;
    };
  }, [text, country]);

  const type = (value: string) => {
    setText(value);
    setSearching(false);
    if (value.trim().length < MIN_SEARCH_CHARS) setSuggestions([]);
  };
  const choose = (name: string, placeId: string) => {
    onChoose(name, placeId);
    setText('');
    setSuggestions([]);
  };

  const trimmed = text.trim();
  const long = trimmed.length >= MIN_SEARCH_CHARS;
  const custom = (
    <li>
      <button type="button" className="st-row" onClick={() => choose(trimmed, '')}>
        <span className="st-row-text">
          <span className="st-row-title">{customLabel(trimmed)}</span>
          <span className="st-row-sub">For estates or zones not on Google Maps</span>
        </span>
      </button>
    </li>
  );
  return (
    <div className="st-form" style={{ gap: 8 }}>
      <TextField label="Search areas" labelHidden placeholder={placeholder} value={text} onChange={type} />
      {!long ? (
        <p className="st-row-sub" style={{ margin: 0 }}>
          Type a city, neighborhood, or estate name
        </p>
      ) : null}
      {long && searching ? (
        <p className="st-row-sub" style={{ margin: 0 }}>
          Searching…
        </p>
      ) : null}
      {long && !searching && suggestions.length === 0 ? (
        <>
          <p className="st-row-sub" style={{ margin: 0 }}>
            No matching areas found
          </p>
          <ul className="st-suggest">{custom}</ul>
        </>
      ) : null}
      {long && suggestions.length > 0 ? (
        <ul className="st-suggest" aria-label="Area suggestions">
          {suggestions.map((s, i) => (
            <li key={s.place_id ?? `${s.name}-${i}`}>
              <button type="button" className="st-row" onClick={() => choose(s.name, s.place_id ?? '')}>
                <span className="st-row-text">
                  <span className="st-row-title">{s.name}</span>
                  {s.formatted_address ? <span className="st-row-sub">{s.formatted_address}</span> : null}
                </span>
              </button>
            </li>
          ))}
          {custom}
        </ul>
      ) : null}
    </div>
  );
}

export function ZoneDialog({
  initial,
  editing,
  currency,
  country,
  onSave,
  onClose,
}: {
  initial: ZoneDraft;
  editing: boolean;
  currency: string;
  country: string;
  onSave: (draft: ZoneDraft) => void;
  onClose: () => void;
}) {
  const [draft, setDraft] = useState(initial);
  const set = (patch: Partial<ZoneDraft>) => setDraft((d) => ({ ...d, ...patch }));
  return (
    <EditDialog
      title={editing ? 'Edit delivery zone' : 'Add delivery zone'}
      submitLabel={editing ? 'Save changes' : 'Add zone'}
      canSubmit={zoneReady(draft)}
      onSubmit={() => onSave(draft)}
      onClose={onClose}
    >
      {draft.name ? (
        <button type="button" className="st-card" onClick={() => set({ name: '', place_id: '' })}>
          <span className="st-card-text">
            <span className="st-card-title">{draft.name}</span>
            <span className="st-card-sub">
              {draft.place_id ? 'Google verified area' : 'Custom area'} · Tap to change
            </span>
          </span>
        </button>
      ) : (
        <AreaSearch
          country={country}
          placeholder="Search for a city or neighborhood..."
          customLabel={(t) => `Use "${t}" as custom area`}
          onChoose={(name, placeId) => set({ name, place_id: placeId })}
        />
      )}
      {draft.name ? (
        <>
          <DigitsField
            label="Delivery rate"
            value={draft.rate}
            placeholder="200"
            prefix={currency}
            hint={`Amount in ${currency} charged for delivery to this zone`}
            onChange={(rate) => set({ rate })}
          />
          <EstimateChips
            label="Estimated delivery time"
            value={draft.est_days}
            onChange={(est_days) => set({ est_days })}
          />
          <p className="st-row-sub" style={{ margin: 0 }}>
            How long delivery typically takes to this zone
          </p>
        </>
      ) : null}
    </EditDialog>
  );
}

export function FreeShippingDialog({
  initial,
  currency,
  onSave,
  onClose,
}: {
  initial: number;
  currency: string;
  onSave: (amount: number) => void;
  onClose: () => void;
}) {
  const [amount, setAmount] = useState(initial);
  return (
    <EditDialog
      title="Free shipping"
      canSubmit={amount > 0}
      onSubmit={() => onSave(amount)}
      onClose={onClose}
    >
      <DigitsField
        label="Minimum order amount"
        value={amount}
        placeholder="e.g. 2000"
        prefix={currency}
        hint={
          amount > 0
            ? `Orders above ${currency} ${amount.toLocaleString('en-KE')} will qualify for free delivery`
            : 'Set the minimum spend to unlock free delivery'
        }
        onChange={setAmount}
      />
    </EditDialog>
  );
}

export function LocalDeliveryDialog({
  initial,
  currency,
  country,
  onSave,
  onClose,
}: {
  initial: LocalDelivery;
  currency: string;
  country: string;
  onSave: (local: LocalDelivery) => void;
  onClose: () => void;
}) {
  const [local, setLocal] = useState(initial);
  const set = (patch: Partial<LocalDelivery>) => setLocal((l) => ({ ...l, ...patch }));
  return (
    <EditDialog title="Local delivery" onSubmit={() => onSave({ ...local, enabled: true })} onClose={onClose}>
      <DigitsField
        label="Delivery radius"
        value={local.radius_km}
        placeholder="e.g. 10"
        hint="Maximum distance in kilometers you deliver to"
        onChange={(radius_km) => set({ radius_km })}
      />
      <DigitsField
        label="Delivery fee"
        value={local.fee}
        placeholder="e.g. 200"
        prefix={currency}
        hint={`Amount in ${currency} charged for local delivery`}
        onChange={(fee) => set({ fee })}
      />
      <DigitsField
        label="Minimum order"
        value={local.min_order}
        prefix={currency}
        hint="Minimum order value required for local delivery. Set to 0 for no minimum."
        onChange={(min_order) => set({ min_order })}
      />
      <div className="st-form" style={{ gap: 8 }}>
        <p className="td-label" style={{ margin: 0 }}>
          Eligible areas
        </p>
        <p className="st-row-sub" style={{ margin: 0 }}>
          Neighborhoods or estates you deliver to. Leave empty to use radius only.
        </p>
        {local.eligible_areas.length > 0 ? (
          <ul
            className="st-chips"
            aria-label="Eligible areas"
            style={{ listStyle: 'none', margin: 0, padding: 0 }}
          >
            {local.eligible_areas.map((a) => (
              <li key={a}>
                <button
                  type="button"
                  className="st-chip"
                  aria-label={`Remove ${a}`}
                  onClick={() => set({ eligible_areas: local.eligible_areas.filter((x) => x !== a) })}
                >
                  {a} ×
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        <AreaSearch
          country={country}
          placeholder="Search for an area to add..."
          customLabel={(t) => `Add "${t}" as custom area`}
          onChoose={(name) => set({ eligible_areas: addArea(local.eligible_areas, name) })}
        />
      </div>
      <TextArea
        label="Delivery instructions"
        value={local.instructions}
        placeholder="Special delivery notes for your riders"
        hint="Directions or notes visible to your delivery team"
        onChange={(instructions) => set({ instructions })}
      />
    </EditDialog>
  );
}

function TextArea({
  label,
  value,
  placeholder,
  hint,
  onChange,
}: {
  label: string;
  value: string;
  placeholder: string;
  hint: string;
  onChange: (v: string) => void;
}) {
  const id = `ta-${label.replace(/\W+/g, '-').toLowerCase()}`;
  return (
    <div className="td-field">
      <label className="td-label" htmlFor={id}>
        {label}
      </label>
      <textarea
        id={id}
        className="td-input st-textarea"
        rows={3}
        value={value}
        placeholder={placeholder}
        aria-describedby={`${id}-hint`}
        onChange={(e) => onChange(e.target.value)}
      />
      <span id={`${id}-hint`} className="td-hint">
        {hint}
      </span>
    </div>
  );
}

export function DistanceDialog({
  initial,
  currency,
  onSave,
  onClose,
}: {
  initial: DistanceRates;
  currency: string;
  onSave: (rates: DistanceRates) => void;
  onClose: () => void;
}) {
  const [rates, setRates] = useState(initial);
  const set = (patch: Partial<DistanceRates>) => setRates((r) => ({ ...r, ...patch }));
  return (
    <EditDialog
      title="Distance pricing"
      canSubmit={!(rates.per_km === 0 && rates.base_fee === 0)}
      onSubmit={() => onSave({ ...rates, enabled: true })}
      onClose={onClose}
    >
      <DigitsField
        label="Base fee"
        value={rates.base_fee}
        placeholder="e.g. 100"
        prefix={currency}
        hint={`Starting fee in ${currency} before distance is added`}
        onChange={(base_fee) => set({ base_fee })}
      />
      <DigitsField
        label="Rate per kilometer"
        value={rates.per_km}
        placeholder="e.g. 30"
        prefix={currency}
        hint="Added for every kilometer between you and the customer"
        onChange={(per_km) => set({ per_km })}
      />
      <DigitsField
        label="Minimum fee"
        value={rates.min_fee}
        prefix={currency}
        hint={
          currency === 'KES'
            ? 'Never charge less than this. Tendora applies a KES 70 floor on short trips either way'
            : 'Never charge less than this. 0 for no minimum'
        }
        onChange={(min_fee) => set({ min_fee })}
      />
      <DigitsField
        label="Maximum fee"
        value={rates.max_fee}
        prefix={currency}
        hint="Cap the delivery fee. 0 for no cap"
        onChange={(max_fee) => set({ max_fee })}
      />
      <DigitsField
        label="Maximum distance"
        value={rates.max_km}
        hint="Hide this option beyond this many km. 0 for no limit"
        onChange={(max_km) => set({ max_km })}
      />
      <DigitsField
        label="Round fee to nearest"
        value={rates.round_to}
        placeholder="10"
        hint={`e.g. 10 turns ${currency} 187 into ${currency} 190. 0 for exact amounts`}
        onChange={(round_to) => set({ round_to })}
      />
      <EstimateChips
        label="Estimated delivery time"
        value={rates.est_days}
        onChange={(est_days) => set({ est_days })}
      />
      <p className="st-preview" aria-live="polite">
        {distancePreview(rates, currency)}
      </p>
      <p className="st-row-sub" style={{ margin: 0 }}>
        Distance uses road routes where map data is good, and straight-line estimates in areas with poor road
        data. Pin your location in Settings, then Locations to activate.
      </p>
    </EditDialog>
  );
}

export function PickupDialog({
  title,
  address,
  initial,
  busy,
  onSave,
  onClose,
}: {
  title: string;
  address: string;
  initial: PickupFields;
  busy: boolean;
  onSave: (fields: { pickup_ready_time: PickupReadyTime; pickup_instructions: string }) => void;
  onClose: () => void;
}) {
  const [ready, setReady] = useState<PickupReadyTime>(initial.pickup_ready_time);
  const [instructions, setInstructions] = useState(initial.pickup_instructions);
  return (
    <EditDialog
      title={title}
      description={address || undefined}
      busy={busy}
      onSubmit={() => onSave({ pickup_ready_time: ready, pickup_instructions: instructions })}
      onClose={onClose}
    >
      <div className="st-form" style={{ gap: 8 }}>
        <p className="td-label" style={{ margin: 0 }}>
          Ready time
        </p>
        <p className="st-row-sub" style={{ margin: 0 }}>
          How long after an order is placed until it&apos;s ready for pickup
        </p>
        <RadioGroup
          label="Ready time"
          options={PICKUP_READY_TIMES.map((t) => ({ value: t, label: PICKUP_CHOICE_LABELS[t] }))}
          value={ready}
          onChange={(v) => setReady(v as PickupReadyTime)}
        />
      </div>
      <TextArea
        label="Pickup instructions"
        value={instructions}
        placeholder="e.g., Enter through the side gate, ask for the pickup counter"
        hint="Directions or notes shown to customers after they choose pickup"
        onChange={setInstructions}
      />
    </EditDialog>
  );
}
