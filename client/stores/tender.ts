// The till's one tender session, wired to the service, the outbox, the printer and the local orders
// table. It lives outside the sheet so that a kept card checkout keeps polling while the sheet is
// closed, and its paid sale shows when the sheet opens again.
import { useStore } from 'zustand';
import { notify } from '../services/host/notify';
import { posAPI, type PosCheckoutBody, type PosSaleBody } from '../services/api/pos';
import {
  printHTML,
  printerReady,
  printerTarget,
  sendReceipt,
  silentPrintHost,
  type ReceiptRecord,
} from '../services/printer';
import { createOfflineOrder, getTableStore, mintId, receiptRedirectUrl, storage } from '../services/sync';
import { renderOrder, renderTemplate, wrapDocument } from '../services/templates';
import { localHeldStorage } from '../services/tender/heldStorage';
import { browserTimers } from '../services/tender/poll';
import type { PrintDeps } from '../services/tender/print';
import { reprintReceipt } from '../services/tender/reprint';
import { createTenderSession, type TenderState } from '../services/tender/session';
import { usePrintTemplatesStore } from './printTemplates';
import { usePrinterStore } from './printer';
import { useAuthStore } from './auth';

const printerDeps: PrintDeps = {
  silentPrintHost,
  printerReady,
  sendReceipt,
  printerTarget,
  renderReceipt: (record, seller) => {
    const template = usePrintTemplatesStore.getState().getDefault('receipt');
    return template
      ? renderTemplate('receipt', record, seller, template.settings)
      : renderOrder('receipt', record, seller);
  },
  wrapDocument: (sheets, title) => wrapDocument(sheets, title),
  printHTML: (html) => printHTML(html),
  receiptUrl: receiptRedirectUrl,
  warn: (message, err) => console.warn(`[tender] ${message}`, err),
};

export const tenderSession = createTenderSession({
  service: {
    // Sale lines carry no price (the service prices them), which the request types do not know.
    sale: (body) => posAPI.sale(body as unknown as PosSaleBody),
    checkout: (body) => posAPI.checkout(body as unknown as PosCheckoutBody),
    paymentStatus: (orderId) => posAPI.paymentStatus(orderId),
    retryStk: (orderId, phone) => posAPI.retryStk(orderId, phone),
    cancelPayment: (orderId) => posAPI.cancelPayment(orderId),
  },
  createOfflineOrder,
  receiptUrl: receiptRedirectUrl,
  mintKey: () => mintId(),
  timers: browserTimers,
  storage,
  printer: printerDeps,
  printerConfig: () => usePrinterStore.getState().config,
  orderRow: (orderId) => getTableStore('orders').getSnapshot().rows.get(orderId) as ReceiptRecord | undefined,
  notify: (title, body) => void notify(title, body),
  heldStorage: localHeldStorage(typeof localStorage === 'undefined' ? null : localStorage),
  haptic: () => {
    try {
      navigator.vibrate?.(30);
    } catch {
      // No haptics here.
    }
  },
});

export function useTenderStore<T>(select: (s: TenderState) => T): T {
  return useStore(tenderSession, select);
}

/** Prints a sale's receipt again, marked COPY and without opening the drawer. */
export function reprintOrder(order: ReceiptRecord): Promise<string> {
  const seller = useAuthStore.getState().seller;
  return reprintReceipt(order, seller, usePrinterStore.getState().config, printerDeps);
}
