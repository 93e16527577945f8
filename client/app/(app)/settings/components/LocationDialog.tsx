// The add and edit dialog of a branch: name, an address found through the places search or typed, the
// pin panel and the default switch.
import { useEffect, useState } from 'react';
import { placesAPI } from '../../../../services/api/search';
import { Button, IconButton } from '../../../../components/ui/Button';
import { Dialog } from '../../../../components/ui/Dialog';
import { Switch } from '../../../../components/ui/controls';
import { TextField } from '../../../../components/ui/fields';
import { Spinner } from '../../../../components/ui/Spinner';
import {
  MIN_SEARCH_CHARS,
  SEARCH_DELAY_MS,
  pinOf,
  pinText,
  suggestionsOf,
  type AddressSuggestion,
  type LocationDraft,
} from '../lib/locations';

const GEO_OPTIONS: PositionOptions = { enableHighAccuracy: true, timeout: 12_000, maximumAge: 30_000 };

function AddressField({
  draft,
  sellerCountry,
  onChange,
  onPin,
}: {
  draft: LocationDraft;
  sellerCountry: string;
  onChange: (address: string, city: string) => void;
  onPin: (latitude: number, longitude: number) => void;
}) {
  const [text, setText] = useState('');
  const [suggestions, setSuggestions] = useState<AddressSuggestion[]>([]);
  const [searching, setSearching] = useState(false);
  const [searched, setSearched] = useState('');

  useEffect(() => {
    const query = text.trim();
    if (query.length < MIN_SEARCH_CHARS) return;
    let live = true;
    const timer = window.setTimeout(() => {
      setSearching(true);
      placesAPI
        .autocomplete(query, sellerCountry, 'address')
        .then(
          (res) => suggestionsOf(res.data),
          () => [],
        )
        .then((found) => {
          if (!live) return;
          setSuggestions(found);
          setSearched(query);
          setSearching(false);
        });
    }, SEARCH_DELAY_MS);
    return () => {
      window.clearTimeout(timer);
      live = false;
    };
  }, [text, sellerCountry]);

  const type = (value: string) => {
    setText(value);
    setSearching(false);
    if (value.trim().length < MIN_SEARCH_CHARS) setSuggestions([]);
  };

  const choose = (s: AddressSuggestion) => {
    onChange(s.name, s.formatted_address ?? '');
    type('');
    if (!s.place_id) return;
    placesAPI.details(s.place_id).then(
      (res) => {
        const data = res.data as Record<string, unknown> | null;
        const pin = pinOf(data?.latitude, data?.longitude);
        if (pin) onPin(pin.latitude, pin.longitude);
      },
      () => undefined,
    );
  };

  if (draft.address || draft.city)
    return (
      <button
        type="button"
        className="st-card"
        aria-label={`Address: ${[draft.address, draft.city].filter(Boolean).join(', ')}. Change address`}
        onClick={() => onChange('', '')}
      >
        <span className="st-card-text">
          <span className="st-card-title">{draft.address}</span>
          {draft.city ? <span className="st-card-sub">{draft.city}</span> : null}
        </span>
      </button>
    );

  const query = text.trim();
  const long = query.length >= MIN_SEARCH_CHARS;
  const settled = long && !searching && searched === query;
  const manual = (
    <li>
      <button type="button" className="st-row" onClick={() => onChange(query, '')}>
        <span className="st-row-text">
          <span className="st-row-title">Use &quot;{query}&quot;</span>
          <span className="st-row-sub">Enter address manually</span>
        </span>
      </button>
    </li>
  );
  return (
    <div className="st-form" style={{ gap: 8 }}>
      <TextField
        label="Address"
        placeholder="Search for an address or area..."
        hint="Type a street, building, or area name"
        value={text}
        onChange={type}
        autoComplete="off"
      />
      {long && (searching || searched !== query) ? <Spinner label="Searching" /> : null}
      {settled && suggestions.length === 0 ? (
        <>
          <p className="st-row-sub" role="status" style={{ margin: 0 }}>
            No matching addresses found
          </p>
          <ul className="st-suggest">{manual}</ul>
        </>
      ) : null}
      {long && suggestions.length > 0 ? (
        <ul className="st-suggest" aria-label="Address suggestions">
          {suggestions.map((s, i) => (
            <li key={s.place_id ?? `${s.name}-${i}`}>
              <button type="button" className="st-row" onClick={() => choose(s)}>
                <span className="st-row-text">
                  <span className="st-row-title">{s.name}</span>
                  {s.formatted_address ? <span className="st-row-sub">{s.formatted_address}</span> : null}
                </span>
              </button>
            </li>
          ))}
          {manual}
        </ul>
      ) : null}
    </div>
  );
}

function PinPanel({
  draft,
  pinError,
  onPin,
  onPinError,
}: {
  draft: LocationDraft;
  pinError: string;
  onPin: (latitude: number, longitude: number) => void;
  onPinError: (text: string) => void;
}) {
  const [locating, setLocating] = useState(false);
  const locate = () => {
    if (typeof navigator === 'undefined' || !navigator.geolocation) {
      onPinError('Location not available here - search for your address above instead');
      return;
    }
    setLocating(true);
    navigator.geolocation.getCurrentPosition(
      (pos) => {
        setLocating(false);
        onPin(pos.coords.latitude, pos.coords.longitude);
      },
      () => {
        setLocating(false);
        onPinError('Could not get your location - check permissions');
      },
      GEO_OPTIONS,
    );
  };
  return (
    <div className="st-form" style={{ gap: 8 }} role="group" aria-label="Map pin (for delivery distance)">
      <strong>Map pin (for delivery distance)</strong>
      <div className="st-map">Map unavailable — search an address or use current location.</div>
      {draft.pin ? (
        <div className="st-field-row" style={{ alignItems: 'center' }}>
          <span>
            Pin set <span className="st-row-sub">{pinText(draft.pin)}</span>
          </span>
          <span style={{ flex: 'none' }}>
            <Button size="sm" variant="secondary" onClick={() => onPin(0, 0)}>
              Remove
            </Button>
          </span>
        </div>
      ) : (
        <div className="st-form" style={{ gap: 4 }}>
          <Button variant="secondary" onClick={locate} loading={locating}>
            {locating ? 'Locating...' : 'Use my current location'}
          </Button>
          <span className="st-row-sub">Or search an address above to set it automatically</span>
        </div>
      )}
      {pinError ? (
        <p role="alert" style={{ margin: 0, color: '#B42318' }}>
          {pinError}
        </p>
      ) : null}
    </div>
  );
}

export function LocationDialog({
  mode,
  initial,
  sellerCountry,
  saving,
  onSave,
  onDelete,
  onClose,
}: {
  mode: 'add' | 'edit';
  initial: LocationDraft;
  sellerCountry: string;
  saving: boolean;
  onSave: (draft: LocationDraft) => void;
  onDelete: () => void;
  onClose: () => void;
}) {
  const [draft, setDraft] = useState(initial);
  const [pinError, setPinError] = useState('');
  const set = (patch: Partial<LocationDraft>) => setDraft((d) => ({ ...d, ...patch }));
  const named = draft.name.trim().length > 0;
  const submit = () => named && !saving && onSave(draft);

  return (
    <Dialog
      open
      onOpenChange={(o) => !o && !saving && onClose()}
      title={mode === 'add' ? 'Add location' : 'Edit location'}
      footer={
        <>
          {mode === 'edit' ? (
            <IconButton label="Delete location" onClick={onDelete} disabled={saving}>
              <span aria-hidden="true">🗑</span>
            </IconButton>
          ) : null}
          <Button variant="secondary" onClick={onClose} disabled={saving}>
            Cancel
          </Button>
          <Button onClick={submit} disabled={!named} loading={saving}>
            {mode === 'add' ? 'Add location' : 'Save changes'}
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
        <TextField
          label="Location name"
          placeholder="e.g. Main warehouse, Westlands store"
          hint="A name to identify this location internally"
          value={draft.name}
          onChange={(name) => set({ name })}
          autoFocus
        />
        <AddressField
          draft={draft}
          sellerCountry={sellerCountry}
          onChange={(address, city) => set({ address, city })}
          onPin={(latitude, longitude) => {
            set({ pin: pinOf(latitude, longitude) });
            setPinError('');
          }}
        />
        <PinPanel
          draft={draft}
          pinError={pinError}
          onPin={(latitude, longitude) => {
            set({ pin: pinOf(latitude, longitude) });
            setPinError('');
          }}
          onPinError={setPinError}
        />
        <Switch
          label="Set as default location"
          description="Used as the primary location for orders and inventory"
          checked={draft.isDefault}
          onChange={(isDefault) => set({ isDefault })}
        />
      </form>
    </Dialog>
  );
}
