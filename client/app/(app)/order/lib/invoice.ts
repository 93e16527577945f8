// "Print / Download Invoice": the shop's invoice template (its default, else its first), or the
// built-in one, printed as one page through the web view's print dialog.
import type { PrintSeller, ReceiptRecord } from '../../../../services/printer';
import { printHTML } from '../../../../services/printer';
import type { Order } from '../../../../services/records';
import { renderOrder, renderTemplate, wrapDocument } from '../../../../services/templates';
import { useAuthStore } from '../../../../stores/auth';
import { templateFor, usePrintTemplatesStore } from '../../../../stores/printTemplates';

export async function printInvoice(order: Order): Promise<void> {
  const store = usePrintTemplatesStore.getState();
  if (store.templates.length === 0) await store.fetch();
  const template = templateFor(usePrintTemplatesStore.getState().templates, 'invoice');
  const seller = useAuthStore.getState().seller as PrintSeller | null;
  const record = order as ReceiptRecord;
  const sheet = template
    ? renderTemplate('invoice', record, seller, template.settings)
    : renderOrder('invoice', record, seller);
  printHTML(wrapDocument(sheet, `Invoice ${order.order_number ?? order._id}`));
}
