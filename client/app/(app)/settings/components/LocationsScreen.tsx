// The shop's branches: stores, warehouses and pickup points the till sells from and stock is held at.
import { useCallback, useEffect, useState } from 'react';
import { sellerAPI } from '../../../../services/api/seller';
import { Button, IconButton } from '../../../../components/ui/Button';
import { ConfirmDialog } from '../../../../components/ui/Dialog';
import { EmptyState, ErrorState } from '../../../../components/ui/display';
import { Spinner } from '../../../../components/ui/Spinner';
import { useAuthStore } from '../../../../stores/auth';
import {
  addressLine,
  draftFor,
  locationBody,
  locationsOf,
  pinOf,
  type BranchLocation,
  type LocationDraft,
} from '../lib/locations';
import { LocationDialog } from './LocationDialog';

type Load = { state: 'loading' } | { state: 'error' } | { state: 'ready'; list: BranchLocation[] };
type Editing =
  { mode: 'add'; draft: LocationDraft } | { mode: 'edit'; location: BranchLocation; draft: LocationDraft };

async function fetchLocations(): Promise<Load> {
  try {
    return { state: 'ready', list: locationsOf((await sellerAPI.getLocations()).data) };
  } catch {
    return { state: 'error' };
  }
}

function useSellerCountry(): string {
  const seller = useAuthStore((s) => s.seller) as Record<string, unknown> | null;
  return typeof seller?.country === 'string' ? seller.country : '';
}

function Banner({ text, onDismiss }: { text: string; onDismiss: () => void }) {
  return (
    <div className="st-banner" role="alert">
      <span>{text}</span>
      <IconButton label="Dismiss" onClick={onDismiss}>
        ×
      </IconButton>
    </div>
  );
}

export function LocationsScreen() {
  const country = useSellerCountry();
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [banner, setBanner] = useState('');
  const [editing, setEditing] = useState<Editing | null>(null);
  const [saving, setSaving] = useState(false);
  const [deleting, setDeleting] = useState<BranchLocation | null>(null);

  const apply = useCallback((next: Load) => {
    // A list already on screen stays; a first load that fails never shows as an empty shop.
    setLoad((prev) => (next.state === 'error' && prev.state === 'ready' ? prev : next));
    if (next.state === 'error') setBanner('Failed to load locations');
  }, []);
  const reload = useCallback(async () => apply(await fetchLocations()), [apply]);
  useEffect(() => {
    let live = true;
    void fetchLocations().then((next) => live && apply(next));
    return () => {
      live = false;
    };
  }, [apply]);

  const list = load.state === 'ready' ? load.list : [];
  const openAdd = () => setEditing({ mode: 'add', draft: draftFor(null, country, list.length) });
  const openEdit = (location: BranchLocation) =>
    setEditing({ mode: 'edit', location, draft: draftFor(location, country, list.length) });

  const save = async (draft: LocationDraft) => {
    if (!editing) return;
    setSaving(true);
    setBanner('');
    try {
      if (editing.mode === 'add') await sellerAPI.addLocation(locationBody(draft));
      else await sellerAPI.updateLocation(editing.location._id, locationBody(draft));
      await reload();
      setEditing(null);
    } catch {
      setBanner(editing.mode === 'add' ? 'Failed to add location' : 'Failed to update location');
    } finally {
      setSaving(false);
    }
  };

  const remove = async () => {
    if (!deleting) return;
    try {
      await sellerAPI.deleteLocation(deleting._id);
    } catch (err) {
      setBanner('Failed to delete location');
      setDeleting(null);
      throw err;
    }
    await reload();
  };

  return (
    <div>
      {banner ? <Banner text={banner} onDismiss={() => setBanner('')} /> : null}
      <section className="st-section" aria-labelledby="locations-title">
        <div className="st-section-head">
          <div>
            <h2 id="locations-title">Locations</h2>
            <p className="st-row-sub" style={{ margin: 0 }}>
              Manage your business locations for inventory, shipping, and pickup
            </p>
          </div>
        </div>
        {load.state === 'loading' ? <Spinner label="Loading locations" /> : null}
        {load.state === 'error' ? (
          <ErrorState
            message="Failed to load locations"
            onRetry={() => {
              setLoad({ state: 'loading' });
              setBanner('');
              void reload();
            }}
          />
        ) : null}
        {load.state === 'ready' && list.length === 0 ? (
          <EmptyState title="No locations yet" action={<Button onClick={openAdd}>Add location</Button>}>
            Add your first location to manage inventory across stores or warehouses
          </EmptyState>
        ) : null}
        {list.length > 0 ? (
          <ul className="st-rows">
            {list.map((l) => {
              const line = addressLine(l.address, l.city);
              return (
                <li key={l._id}>
                  <button type="button" className="st-row" onClick={() => openEdit(l)}>
                    <span className="st-row-text">
                      <span className="st-row-title">
                        {l.name}
                        {l.default ? (
                          <span className="st-badge" style={{ background: '#E3F1DF', color: '#0B5A3A' }}>
                            Default
                          </span>
                        ) : null}
                      </span>
                      {line ? <span className="st-row-sub">{line}</span> : null}
                      {pinOf(l.latitude, l.longitude) ? (
                        <span className="st-row-sub">Pinned on map</span>
                      ) : null}
                    </span>
                    <span aria-hidden="true">›</span>
                  </button>
                </li>
              );
            })}
            <li>
              <button type="button" className="st-row" onClick={openAdd}>
                <span className="st-row-text">
                  <span className="st-row-title">+ Add location</span>
                </span>
              </button>
            </li>
          </ul>
        ) : null}
      </section>

      {editing ? (
        <LocationDialog
          key={editing.mode === 'edit' ? editing.location._id : 'new'}
          mode={editing.mode}
          initial={editing.draft}
          sellerCountry={country}
          saving={saving}
          onSave={(d) => void save(d)}
          onDelete={() => {
            if (editing.mode !== 'edit') return;
            setDeleting(editing.location);
            setEditing(null);
          }}
          onClose={() => setEditing(null)}
        />
      ) : null}
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(o) => !o && setDeleting(null)}
        title="Delete location"
        message={
          deleting ? (
            <>
              Are you sure you want to delete {deleting.name}? This action cannot be undone.
              {deleting.default ? (
                <>
                  <br />
                  <br />
                  This is your default location. Deleting it will require you to set a new default.
                </>
              ) : null}
            </>
          ) : (
            ''
          )
        }
        confirmLabel="Delete"
        destructive
        onConfirm={remove}
      />
    </div>
  );
}
