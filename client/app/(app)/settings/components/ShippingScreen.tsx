// How the shop delivers. Everything but pickup is one `shipping` object saved through the unsaved-changes
// bar; pickup lives on each branch and is saved at once, rolled back when the service refuses it.
import { useEffect, useState, type ReactNode } from 'react';
import { Icon } from '../../../../components/shell/icons';
import { Button, IconButton } from '../../../../components/ui/Button';
import { RadioGroup, Switch } from '../../../../components/ui/controls';
import { TextField } from '../../../../components/ui/fields';
import { useRestoreFocus } from '../../../../components/ui/returnFocus';
import { Spinner } from '../../../../components/ui/Spinner';
import { sellerAPI } from '../../../../services/api/seller';
import { useAuthStore } from '../../../../stores/auth';
import { useSettingsForm } from '../../../../stores/settingsForm';
import { addressLine, locationsOf, type BranchLocation } from '../lib/locations';
import {
  currencyOf,
  distanceSummary,
  EMPTY_ZONE,
  FREE_SHIPPING_SUGGESTION,
  freeShippingSummary,
  leadingWholeNumber,
  localDeliverySummary,
  mergeShipping,
  pickupOf,
  pickupSummary,
  PROCESSING_LABELS,
  PROCESSING_TIMES,
  saveZone,
  zoneLine,
  type PickupFields,
  type ShippingSettings,
  type ZoneDraft,
} from '../lib/shipping';
import {
  DistanceDialog,
  FreeShippingDialog,
  LocalDeliveryDialog,
  PickupDialog,
  ZoneDialog,
} from './ShippingDialogs';

const FORM = {
  field: 'shipping',
  fromSeller: mergeShipping,
  saveFailure: 'Failed to save shipping settings',
};

type Open =
  | { kind: 'zone'; index: number | null; draft: ZoneDraft }
  | { kind: 'free' | 'local' | 'distance' }
  | { kind: 'pickup'; id: string };

type Branch = BranchLocation & PickupFields;

// Filled for a place found on the map, outline for an area typed by hand.
function Pin({ filled }: { filled: boolean }) {
  return (
    <svg aria-hidden="true" width="20" height="20" viewBox="0 0 24 24" style={{ flex: 'none' }}>
      <path
        d="M12 2a7 7 0 0 0-7 7c0 5 7 13 7 13s7-8 7-13a7 7 0 0 0-7-7zm0 9.5A2.5 2.5 0 1 1 12 6.5a2.5 2.5 0 0 1 0 5z"
        fill={filled ? '#008060' : 'none'}
        stroke="#5C5F62"
        strokeWidth={filled ? 0 : 1.5}
      />
    </svg>
  );
}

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
      {children}
    </section>
  );
}

function SwitchCard({
  label,
  summary,
  checked,
  onChange,
  onEdit,
  editLabel,
}: {
  label: string;
  summary: string;
  checked: boolean;
  onChange: (on: boolean) => void;
  onEdit?: () => void;
  editLabel: string;
}) {
  return (
    <div className="st-rows" style={{ padding: '12px 16px' }}>
      <Switch label={label} description={summary} checked={checked} onChange={onChange} />
      {checked && onEdit ? (
        <div style={{ marginTop: 8 }}>
          <Button variant="secondary" size="sm" onClick={onEdit}>
            {editLabel}
          </Button>
        </div>
      ) : null}
    </div>
  );
}

function useBranches() {
  const [branches, setBranches] = useState<Branch[] | null>(null);
  useEffect(() => {
    let live = true;
    sellerAPI.getLocations().then(
      (res) => {
        if (!live) return;
        let list: BranchLocation[] = [];
        try {
          list = locationsOf(res.data);
        } catch {
          list = [];
        }
        setBranches(list.map((l) => ({ ...l, ...pickupOf(l) })));
      },
      () => live && setBranches([]),
    );
    return () => {
      live = false;
    };
  }, []);
  return [branches, setBranches] as const;
}

export function ShippingScreen() {
  const form = useSettingsForm<ShippingSettings>(FORM);
  const seller = useAuthStore((s) => s.seller);
  const currency = currencyOf(seller);
  const country = typeof seller?.country === 'string' ? seller.country : '';
  const [branches, setBranches] = useBranches();
  const [savingPickup, setSavingPickup] = useState<string | null>(null);
  const [open, setOpen] = useState<Open | null>(null);
  const restoreFocus = useRestoreFocus();
  const [fallbackRate, setFallbackRate] = useState<string | null>(null);

  const s = form.edited;
  if (!s) return <Spinner label="Loading shipping settings" />;
  const edit = (patch: Partial<ShippingSettings>) => form.edit(patch);
  const close = () => {
    setOpen(null);
    restoreFocus();
  };

  // A branch's pickup change shows at once; a refusal puts the row back as it was.
  const savePickup = async (branch: Branch, changes: Partial<PickupFields>, after?: () => void) => {
    const before = branch;
    setBranches((list) => list?.map((b) => (b._id === branch._id ? { ...b, ...changes } : b)) ?? null);
    setSavingPickup(branch._id);
    try {
      await sellerAPI.updateLocation(branch._id, changes);
      after?.();
    } catch {
      setBranches((list) => list?.map((b) => (b._id === branch._id ? before : b)) ?? null);
      form.setError(`Failed to update pickup for ${branch.name}`);
    } finally {
      setSavingPickup(null);
    }
  };

  const pickupBranch = open?.kind === 'pickup' ? branches?.find((b) => b._id === open.id) : undefined;

  return (
    <div>
      {form.error ? (
        <div className="st-banner" role="alert">
          <span aria-hidden="true">⚠</span>
          <span>{form.error}</span>
          <IconButton label="Dismiss" onClick={() => form.setError(null)}>
            ×
          </IconButton>
        </div>
      ) : null}

      <Section id="ship-processing" title="Processing time" sub="How long to prepare an order for shipping">
        <div className="st-rows" style={{ padding: '8px 16px' }}>
          <RadioGroup
            label="Processing time"
            options={PROCESSING_TIMES.map((p) => ({ value: p, label: PROCESSING_LABELS[p] }))}
            value={s.processing_time}
            onChange={(processing_time) => edit({ processing_time })}
          />
          {s.processing_time === 'custom' ? (
            <TextField
              label="Custom processing time"
              labelHidden
              placeholder="e.g., Made to order — 2 weeks"
              value={s.custom_processing}
              onChange={(custom_processing) => edit({ custom_processing })}
            />
          ) : null}
        </div>
      </Section>

      <Section id="ship-zones" title="Delivery zones" sub="Set flat delivery rates by area">
        <ul className="st-rows" aria-label="Delivery zones">
          {s.delivery_zones.map((z, i) => (
            <li key={`${z.name}-${i}`} style={{ display: 'flex', alignItems: 'center' }}>
              <button
                type="button"
                className="st-row"
                onClick={() =>
                  setOpen({
                    kind: 'zone',
                    index: i,
                    draft: { name: z.name, place_id: z.place_id ?? '', rate: z.rate, est_days: z.est_days },
                  })
                }
              >
                <Pin filled={Boolean(z.place_id)} />
                <span className="st-row-text">
                  <span className="st-row-title">{z.name || 'Untitled zone'}</span>
                  <span className="st-row-sub">{zoneLine(z, currency)}</span>
                </span>
              </button>
              <span style={{ display: 'flex', alignItems: 'center', gap: 8, paddingRight: 12 }}>
                <Switch
                  label={<span className="td-visually-hidden">Active: {z.name || 'Untitled zone'}</span>}
                  checked={z.active}
                  onChange={(active) =>
                    edit({ delivery_zones: s.delivery_zones.map((x, j) => (j === i ? { ...x, active } : x)) })
                  }
                />
                <IconButton
                  label={`Remove ${z.name || 'Untitled zone'}`}
                  onClick={() => edit({ delivery_zones: s.delivery_zones.filter((_, j) => j !== i) })}
                >
                  <Icon name="close" size={18} />
                </IconButton>
              </span>
            </li>
          ))}
          <li>
            <button
              type="button"
              className="st-row"
              onClick={() => setOpen({ kind: 'zone', index: null, draft: EMPTY_ZONE })}
            >
              <span className="st-row-text">
                <span className="st-row-title">+ Add delivery zone</span>
              </span>
            </button>
          </li>
        </ul>
      </Section>

      <Section id="ship-free" title="Free shipping" sub="Offer free delivery above a minimum order value">
        <SwitchCard
          label="Enable free shipping"
          summary={freeShippingSummary(s.free_shipping_min, currency)}
          checked={s.free_shipping_min > 0}
          onChange={(on) => {
            if (!on) return edit({ free_shipping_min: 0 });
            edit({ free_shipping_min: s.free_shipping_min || FREE_SHIPPING_SUGGESTION });
            setOpen({ kind: 'free' });
          }}
          onEdit={() => setOpen({ kind: 'free' })}
          editLabel="Edit free shipping"
        />
      </Section>

      <Section id="ship-local" title="Local delivery" sub="Deliver directly to nearby customers">
        <SwitchCard
          label="Enable local delivery"
          summary={localDeliverySummary(s.local_delivery, currency)}
          checked={s.local_delivery.enabled}
          onChange={(enabled) => {
            edit({ local_delivery: { ...s.local_delivery, enabled } });
            if (enabled) setOpen({ kind: 'local' });
          }}
          onEdit={() => setOpen({ kind: 'local' })}
          editLabel="Edit local delivery"
        />
      </Section>

      <Section
        id="ship-distance"
        title="Distance-based delivery"
        sub="Price delivery automatically from your location to the customer's map pin"
      >
        <SwitchCard
          label="Enable distance pricing"
          summary={distanceSummary(s.distance_rates, currency)}
          checked={s.distance_rates.enabled}
          onChange={(enabled) => {
            edit({ distance_rates: { ...s.distance_rates, enabled } });
            if (enabled) setOpen({ kind: 'distance' });
          }}
          onEdit={() => setOpen({ kind: 'distance' })}
          editLabel="Edit distance pricing"
        />
      </Section>

      <Section
        id="ship-fallback"
        title="Ship to other locations"
        sub="Offer shipping to customers outside your delivery zones"
      >
        <div className="st-rows" style={{ padding: '12px 16px', display: 'grid', gap: 12 }}>
          <Switch
            label="Enable fallback shipping"
            description="Shown when no delivery zones match the customer's address"
            checked={s.fallback_shipping.enabled}
            onChange={(enabled) => edit({ fallback_shipping: { ...s.fallback_shipping, enabled } })}
          />
          {s.fallback_shipping.enabled ? (
            <>
              <RadioGroup
                label="Fallback shipping price"
                options={[
                  { value: 'flat', label: 'Flat rate', description: 'Charge a fixed shipping fee' },
                  {
                    value: 'quote',
                    label: 'Custom quote via WhatsApp',
                    description: 'Customer places order, you confirm shipping cost via WhatsApp',
                  },
                ]}
                value={s.fallback_shipping.requires_quote ? 'quote' : 'flat'}
                onChange={(v) =>
                  edit({ fallback_shipping: { ...s.fallback_shipping, requires_quote: v === 'quote' } })
                }
              />
              {s.fallback_shipping.requires_quote ? (
                <>
                  <TextField
                    label="Display name at checkout"
                    placeholder="e.g. Shipping — quoted via WhatsApp"
                    value={s.fallback_shipping.name}
                    onChange={(name) => edit({ fallback_shipping: { ...s.fallback_shipping, name } })}
                  />
                  <p className="st-row-sub" style={{ margin: 0 }}>
                    The customer&apos;s order will be reserved and inventory held. You&apos;ll need to confirm
                    the shipping cost and send a payment link via WhatsApp.
                  </p>
                </>
              ) : (
                <>
                  <TextField
                    label="Shipping name"
                    placeholder="e.g. Standard Shipping"
                    value={s.fallback_shipping.name}
                    onChange={(name) => edit({ fallback_shipping: { ...s.fallback_shipping, name } })}
                  />
                  <TextField
                    label="Shipping rate"
                    inputMode="numeric"
                    prefix={currency}
                    placeholder="0"
                    hint="Make sure this rate covers your maximum delivery distance"
                    value={fallbackRate ?? (s.fallback_shipping.rate ? String(s.fallback_shipping.rate) : '')}
                    onChange={(text) => {
                      setFallbackRate(text);
                      edit({ fallback_shipping: { ...s.fallback_shipping, rate: leadingWholeNumber(text) } });
                    }}
                    onBlur={() => setFallbackRate(null)}
                  />
                </>
              )}
            </>
          ) : null}
        </div>
      </Section>

      <Section id="ship-pickup" title="Pickup" sub="Let customers collect orders from your locations">
        {branches === null ? <Spinner label="Loading locations" /> : null}
        {branches?.length === 0 ? (
          <p className="st-row-sub" style={{ margin: 0 }}>
            Add a location in Settings &gt; Locations first
          </p>
        ) : null}
        {branches && branches.length > 0 ? (
          <ul className="st-rows" aria-label="Pickup locations">
            {branches.map((b) => {
              const line = addressLine(b.address, b.city);
              const saving = savingPickup === b._id;
              return (
                <li key={b._id} style={{ display: 'flex', alignItems: 'center' }}>
                  <button
                    type="button"
                    className="st-row"
                    data-static={b.pickup_enabled ? undefined : 'true'}
                    disabled={!b.pickup_enabled}
                    onClick={() => setOpen({ kind: 'pickup', id: b._id })}
                    aria-label={b.pickup_enabled ? `Pickup settings for ${b.name}` : undefined}
                  >
                    <span className="st-row-text">
                      <span className="st-row-title">{b.name}</span>
                      {line ? <span className="st-row-sub">{line}</span> : null}
                      {b.pickup_enabled ? (
                        <span className="st-row-sub">{pickupSummary(b.pickup_ready_time)}</span>
                      ) : null}
                    </span>
                  </button>
                  <span style={{ display: 'flex', alignItems: 'center', gap: 8, paddingRight: 12 }}>
                    {saving ? (
                      <Spinner label={`Saving pickup for ${b.name}`} />
                    ) : (
                      <>
                        {b.pickup_enabled ? (
                          <IconButton
                            label={`Edit pickup for ${b.name}`}
                            onClick={() => setOpen({ kind: 'pickup', id: b._id })}
                          >
                            ✎
                          </IconButton>
                        ) : null}
                        <Switch
                          label={<span className="td-visually-hidden">Pickup at {b.name}</span>}
                          checked={b.pickup_enabled}
                          onChange={(on) => {
                            const changes = {
                              pickup_enabled: on,
                              pickup_ready_time: b.pickup_ready_time,
                            };
                            void savePickup(
                              b,
                              changes,
                              on ? () => setOpen({ kind: 'pickup', id: b._id }) : undefined,
                            );
                          }}
                        />
                      </>
                    )}
                  </span>
                </li>
              );
            })}
          </ul>
        ) : null}
      </Section>

      {open?.kind === 'zone' ? (
        <ZoneDialog
          initial={open.draft}
          editing={open.index !== null}
          currency={currency}
          country={country}
          onSave={(draft) => {
            edit({ delivery_zones: saveZone(s.delivery_zones, draft, open.index) });
            close();
          }}
          onClose={close}
        />
      ) : null}
      {open?.kind === 'free' ? (
        <FreeShippingDialog
          initial={s.free_shipping_min}
          currency={currency}
          onSave={(free_shipping_min) => {
            edit({ free_shipping_min });
            close();
          }}
          onClose={close}
        />
      ) : null}
      {open?.kind === 'local' ? (
        <LocalDeliveryDialog
          initial={s.local_delivery}
          currency={currency}
          country={country}
          onSave={(local_delivery) => {
            edit({ local_delivery });
            close();
          }}
          onClose={close}
        />
      ) : null}
      {open?.kind === 'distance' ? (
        <DistanceDialog
          initial={s.distance_rates}
          currency={currency}
          onSave={(distance_rates) => {
            edit({ distance_rates });
            close();
          }}
          onClose={close}
        />
      ) : null}
      {open?.kind === 'pickup' && pickupBranch ? (
        <PickupDialog
          title={pickupBranch.name || 'Pickup settings'}
          address={addressLine(pickupBranch.address, pickupBranch.city)}
          initial={pickupBranch}
          busy={savingPickup === pickupBranch._id}
          onSave={(fields) => void savePickup(pickupBranch, fields, close)}
          onClose={close}
        />
      ) : null}
    </div>
  );
}
