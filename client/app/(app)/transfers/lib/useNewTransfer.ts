// The new-transfer form: the active locations, the route, the courier and the lines, and saving.
// "Save & send" creates the draft once: when sending then fails, the caller opens that draft with
// the error, so a second tap cannot make a second transfer.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage, sellerAPI, transferAPI } from '../../../../services/api';
import {
  activeLocations,
  canSaveDraft,
  createPayload,
  transferOf,
  type DraftForm,
  type StockLocation,
  type Transfer,
} from '../../../../services/inventory';

export const EMPTY_DRAFT: DraftForm = {
  originId: '',
  destinationId: '',
  courierName: '',
  courierPhone: '',
  vehiclePlate: '',
  notes: '',
  lines: [],
};

export type SaveOutcome =
  | { kind: 'saved'; transfer: Transfer }
  | { kind: 'sendFailed'; transfer: Transfer; error: string }
  | { kind: 'failed'; error: string };

export function useNewTransfer() {
  const [locations, setLocations] = useState<StockLocation[] | null>(null);
  const [locationsError, setLocationsError] = useState<string | null>(null);
  const [form, setForm] = useState<DraftForm>(EMPTY_DRAFT);
  const [saving, setSaving] = useState<'draft' | 'send' | null>(null);
  const busy = useRef(false);

  const fetchLocations = useCallback(() => {
    sellerAPI.getLocations().then(
      ({ data }) => {
        const active = activeLocations(data);
        setLocations(active);
        setLocationsError(null);
        const home = active.find((l) => l.default);
        if (home) setForm((f) => (f.originId ? f : { ...f, originId: home._id }));
      },
      (err: unknown) => setLocationsError(errorMessage(err, 'Unable to load your locations')),
    );
  }, []);
  useEffect(() => fetchLocations(), [fetchLocations]);
  const loadLocations = useCallback(() => {
    setLocationsError(null);
    fetchLocations();
  }, [fetchLocations]);

  const chooseOrigin = (id: string) =>
    setForm((f) =>
      f.originId === id
        ? f
        : { ...f, originId: id, destinationId: f.destinationId === id ? '' : f.destinationId, lines: [] },
    );

  async function save(send: boolean): Promise<SaveOutcome | null> {
    if (busy.current || !canSaveDraft(form)) return null;
    busy.current = true;
    setSaving(send ? 'send' : 'draft');
    try {
      let created: Transfer | null;
      try {
        created = transferOf((await transferAPI.create(createPayload(form))).data);
      } catch (err) {
        return { kind: 'failed', error: errorMessage(err, 'Failed to create transfer') };
      }
      if (!created) return { kind: 'failed', error: 'Failed to create transfer' };
      if (!send) return { kind: 'saved', transfer: created };
      try {
        return { kind: 'saved', transfer: transferOf((await transferAPI.send(created._id)).data) ?? created };
      } catch (err) {
        return { kind: 'sendFailed', transfer: created, error: errorMessage(err, 'Failed to send transfer') };
      }
    } finally {
      busy.current = false;
      setSaving(null);
    }
  }

  return { locations, locationsError, loadLocations, form, setForm, chooseOrigin, save, saving };
}
