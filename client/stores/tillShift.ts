// The till's shift and its refunds, wired to the outbox, the service and the receipt printer. The
// shift rows live in the synchronised `till_sessions` table, so a shift opened offline is kept
// and reaches the service like a sale.
import { useCallback } from 'react';
import { create } from 'zustand';
import { failureText } from '../services/api/http';
import { tillAPI } from '../services/api/till';
import {
  encodeCreditNote,
  encodeShiftReport,
  escposToHtml,
  printBytes,
  printHTML,
  printerReady,
  silentPrintHost,
  type CreditNoteRecord,
} from '../services/printer';
import type { CashMovementKind, Order, Refund, TillSession } from '../services/records';
import {
  enqueueUpsert,
  getTableStore,
  mintId,
  mintObjectIdHex,
  readTable,
  storage,
  useSyncedTable,
} from '../services/sync';
import { wrapDocument } from '../services/templates';
import {
  closedShift,
  newShift,
  openShift,
  shiftFigures,
  shiftReport,
  withMovement,
} from '../services/till/sessions';
import { recordRefund, type RefundOutcome, type RefundRequest } from '../services/till/refunding';
import { useAuthStore } from './auth';
import { usePrinterStore } from './printer';
import { useTillLocation } from './till';

export const DEVICE_ID_KEY = 'pos.device_id';

interface TillShiftState {
  deviceId: string | null;
  hydrate(): Promise<void>;
  current(): TillSession | null;
  open(openingFloat: number): Promise<TillSession>;
  moveCash(kind: CashMovementKind, amount: number, reason: string): Promise<void>;
  close(count: { total: number; denominations?: Record<string, number> }): Promise<TillSession>;
  /** Prints the X report of the open shift or the Z report of a closed one; resolves with a notice. */
  printReport(kind: 'X' | 'Z', session: TillSession): Promise<string>;
  refund(req: Omit<RefundRequest, 'tillSessionId' | 'locationId'>, online: boolean): Promise<RefundOutcome>;
  printCreditNote(refund: Refund, order: Order): Promise<string>;
}

function cashierName(): string {
  const { staff, seller } = useAuthStore.getState();
  const s = staff as { name?: string; first_name?: string } | null;
  return s?.name || s?.first_name || (seller as { store_name?: string } | null)?.store_name || 'Owner';
}

function save(row: TillSession): Promise<unknown> {
  return enqueueUpsert('till_sessions', { ...row });
}

/** Raw to the receipt printer when there is one, else the same text through the print dialog. */
async function printDocument(bytes: Uint8Array, title: string): Promise<string> {
  const config = usePrinterStore.getState().config;
  if (silentPrintHost() && printerReady(config)) {
    try {
      await printBytes(bytes, config);
      return '';
    } catch (err) {
      console.warn('[till] Printer failed, falling back to dialog', err);
    }
  }
  try {
    printHTML(wrapDocument([escposToHtml(bytes)], title));
  } catch (err) {
    console.warn('[till] Print failed', err);
    return 'Could not print. Check the printer settings.';
  }
  return '';
}

function paperWidth(): 58 | 80 {
  return usePrinterStore.getState().config.paperWidth === 58 ? 58 : 80;
}

export const useTillShift = create<TillShiftState>()((set, get) => ({
  deviceId: null,
  async hydrate() {
    if (get().deviceId) return;
    const stored = await storage.get(DEVICE_ID_KEY);
    if (typeof stored === 'string' && stored) {
      set({ deviceId: stored });
      return;
    }
    const id = mintId();
    await storage.set(DEVICE_ID_KEY, id);
    set({ deviceId: id });
  },
  current() {
    const deviceId = get().deviceId;
    if (!deviceId) return null;
    const location = useTillLocation.getState().location;
    return openShift(readTable('till_sessions'), { deviceId, locationId: location?.id ?? null });
  },
  async open(openingFloat) {
    await get().hydrate();
    const already = get().current();
    if (already) return already;
    const row = newShift({
      id: mintObjectIdHex(),
      deviceId: get().deviceId ?? '',
      location: useTillLocation.getState().location,
      openedBy: cashierName(),
      openingFloat,
      now: new Date(),
    });
    await save(row);
    return row;
  },
  async moveCash(kind, amount, reason) {
    const shift = get().current();
    if (!shift) throw new Error('No shift is open on this till');
    const at = new Date().toISOString();
    await save(withMovement(shift, { id: mintId(), kind, amount, reason: reason.trim(), at }));
  },
  async close(count) {
    const shift = get().current();
    if (!shift) throw new Error('No shift is open on this till');
    const figures = shiftFigures(shift, readTable('orders'), readTable('refunds'));
    const closed = closedShift(shift, figures, count, new Date());
    await save(closed);
    return closed;
  },
  async printReport(kind, session) {
    const figures = shiftFigures(session, readTable('orders'), readTable('refunds'));
    const report = shiftReport(kind, session, figures, new Date());
    const seller = useAuthStore.getState().seller;
    return printDocument(encodeShiftReport(report, seller, { paperWidth: paperWidth() }), `${kind} report`);
  },
  async refund(req, online) {
    const shift = get().current();
    return recordRefund(
      {
        ...req,
        tillSessionId: shift?._id ?? null,
        locationId: useTillLocation.getState().location?.id ?? null,
      },
      {
        online,
        mintId: () => mintId(),
        mintRowId: () => mintObjectIdHex(),
        now: () => new Date(),
        queue: async (refund) => {
          await enqueueUpsert('refunds', { ...refund }, { mutationId: refund.client_uuid });
        },
        post: (refund) => tillAPI.refund(refund),
        keep: (refund) => {
          getTableStore('refunds').applyRows([refund]);
        },
        failureText,
      },
    );
  },
  async printCreditNote(refund, order) {
    const note: CreditNoteRecord = {
      credit_note_number: refund.credit_note_number ?? null,
      original_invoice_number: refund.original_invoice_number || order.etims_invoice_number || null,
      order_number: refund.order_number || order.order_number || null,
      created_at: refund.created_at ?? new Date().toISOString(),
      currency: order.currency ?? null,
      items: (refund.items ?? []).map((l) => ({
        title: l.title ?? null,
        variant_name: l.variant_name ?? null,
        quantity: l.quantity,
        price: l.price,
        amount: l.amount,
      })),
      amount: refund.amount ?? 0,
      method: refund.method ?? 'cash',
      reference: refund.reference ?? null,
      etims_qr_url: refund.etims_qr_url ?? null,
      etims_cu_number: refund.etims_cu_number ?? null,
    };
    const config = usePrinterStore.getState().config;
    const bytes = encodeCreditNote(note, useAuthStore.getState().seller, {
      paperWidth: paperWidth(),
      // Cash for a refund comes out of the drawer.
      openDrawer: note.method === 'cash' && config.openDrawerOnCash,
    });
    return printDocument(bytes, `Credit note ${note.order_number ?? ''}`);
  },
}));

/** The owner's rule that a sale needs an open shift, as the seller record carries it. */
export function shiftRequired(): boolean {
  const seller = useAuthStore.getState().seller as { require_till_session?: unknown } | null;
  return seller?.require_till_session === true;
}

/** The open shift of this till at its branch, following the local table live. */
export function useOpenShift(): TillSession | null {
  const deviceId = useTillShift((s) => s.deviceId);
  const locationId = useTillLocation((s) => s.location?.id ?? null);
  const select = useCallback(
    (rows: TillSession[]) => (deviceId ? openShift(rows, { deviceId, locationId }) : null),
    [deviceId, locationId],
  );
  return useSyncedTable('till_sessions', select);
}
