// Ending the order form from the screen: the checks, the route to the service or the device, the
// held create with its offline question, the draft save, and the provisional receipt.
import { useState } from 'react';
import { toast } from '../ui/toastStore';
import { orderAPI } from '../../services/api';
import type { OrderForm } from '../../services/orderForm/form';
import {
  TEXT,
  checkSubmit,
  createRequest,
  routeFor,
  saveDraft,
  saveOnDevice,
  sendCreate,
  type HeldCreate,
  type SubmitDeps,
} from '../../services/orderForm/submit';
import { localHeldCreate } from '../../services/orderForm/heldStorage';
import type { ProvisionalReceipt } from '../../services/orderForm/payload';
import type { PrintSeller } from '../../services/printer';
import { printHTML } from '../../services/printer';
import { createOfflineOrder, getSyncStatus } from '../../services/sync';
import { renderOrder, wrapDocument } from '../../services/templates';

const deps: SubmitDeps = {
  create: (body) => orderAPI.create(body),
  updateDraft: (id, body) => orderAPI.updateDraft(id, body),
  sendInvoice: (id) => orderAPI.sendInvoice(id),
  createOfflineOrder,
};

const heldStore = localHeldCreate(typeof localStorage === 'undefined' ? null : localStorage);

function notice(title: string, description?: string, tone: 'critical' | 'success' | 'warning' = 'critical') {
  toast(title, { ...(description ? { description } : {}), tone, duration: 4000 });
}

function printProvisional(receipt: ProvisionalReceipt, seller: PrintSeller | null) {
  try {
    printHTML(wrapDocument(renderOrder('receipt', receipt, seller), `Receipt ${receipt.order_number ?? ''}`));
  } catch (err) {
    console.warn('[orders] Provisional receipt print failed', err);
  }
}

export interface OrderSubmit {
  busy: boolean;
  /** A create whose answer never came; the buttons send it again unchanged. */
  held: HeldCreate | null;
  /** The offline question is open. */
  asking: boolean;
  /** The draft was saved; the screen goes back once this is acknowledged. */
  draftSaved: boolean;
  submit(kind: 'paid' | 'invoice'): Promise<void>;
  retryHeld(): Promise<void>;
  dropHeld(): void;
  saveOffline(): Promise<void>;
  closeQuestion(): void;
  draft(): Promise<void>;
}

export function useOrderSubmit(
  form: OrderForm,
  seller: (PrintSeller & { _id?: string }) | null,
  onCreated: (draftId: string | null) => void,
  onSavedOffline: () => void,
): OrderSubmit {
  const sellerId = seller?._id ?? '';
  const [busy, setBusy] = useState(false);
  // A create left unanswered before a reload is still this shop's to confirm.
  const [held, setHeldState] = useState<HeldCreate | null>(() =>
    sellerId ? heldStore.load(sellerId) : null,
  );
  const setHeld = (next: HeldCreate | null) => {
    setHeldState(next);
    if (next) heldStore.save(sellerId, next);
    else heldStore.clear();
  };
  const [asking, setAsking] = useState(false);
  const [draftSaved, setDraftSaved] = useState(false);

  async function offline(from: HeldCreate | null) {
    setBusy(true);
    const out = await saveOnDevice(form, sellerId, deps, from);
    setBusy(false);
    if (out.kind === 'failed') {
      notice(TEXT.error, out.message);
      return;
    }
    setHeld(null);
    notice(out.notice, undefined, 'success');
    printProvisional(out.receipt, seller);
    onSavedOffline();
  }

  async function send(req: HeldCreate) {
    setBusy(true);
    // Kept before it is sent: a reload while it is on its way must not forget its key.
    heldStore.save(sellerId, req);
    const out = await sendCreate(req, deps);
    setBusy(false);
    if (out.kind === 'created') {
      setHeld(null);
      notice(out.notice, undefined, 'success');
      onCreated(form.draftId);
      return;
    }
    if (out.kind === 'failed') {
      // Refused: the service recorded nothing, so the key has nothing left to confirm.
      setHeld(null);
      notice(TEXT.error, out.message);
      return;
    }
    setHeld(out.held);
    if (out.offerDevice) setAsking(true);
    else if (out.held.kind === 'paid') notice(TEXT.pinNeedsConnection);
  }

  return {
    busy,
    held,
    asking,
    draftSaved,
    async submit(kind) {
      if (busy) return;
      const refusal = checkSubmit(form, kind);
      if (refusal) {
        notice(refusal.title, refusal.message);
        return;
      }
      const status = getSyncStatus();
      const route = routeFor(kind, status.online && !status.forcedOffline, form.kraPin);
      if (route === 'needs-connection') {
        notice(TEXT.pinNeedsConnection);
        return;
      }
      if (route === 'device') {
        await offline(null);
        return;
      }
      await send(createRequest(form, kind, held));
    },
    async retryHeld() {
      if (held && !busy) await send(held);
    },
    dropHeld() {
      setHeld(null);
    },
    async saveOffline() {
      setAsking(false);
      await offline(held);
    },
    closeQuestion() {
      setAsking(false);
    },
    async draft() {
      if (busy) return;
      const refusal = checkSubmit(form, 'draft');
      if (refusal) {
        notice(refusal.title, refusal.message);
        return;
      }
      setBusy(true);
      const out = await saveDraft(form, deps);
      setBusy(false);
      if (out.kind === 'failed') notice(TEXT.error, out.message);
      else setDraftSaved(true);
    },
  };
}
