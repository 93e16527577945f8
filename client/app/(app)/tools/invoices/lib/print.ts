// "Print / Download": the shop's invoice template (its default, else its first) or the built-in
// one, printed through the web view's print dialog.
import type { Invoice } from '../../../../../services/invoices';
import { invoicePrintRecord } from '../../../../../services/invoices';
import { printHTML, type PrintSeller } from '../../../../../services/printer';
import { renderOrder, renderTemplate, wrapDocument } from '../../../../../services/templates';
import { useAuthStore } from '../../../../../stores/auth';
import { templateFor, usePrintTemplatesStore } from '../../../../../stores/printTemplates';

export async function printInvoice(invoice: Invoice): Promise<void> {
  const store = usePrintTemplatesStore.getState();
  if (store.templates.length === 0) await store.fetch();
  const template = templateFor(usePrintTemplatesStore.getState().templates, 'invoice');
  const seller = useAuthStore.getState().seller as PrintSeller | null;
  const record = invoicePrintRecord(invoice);
  const sheet = template
    ? renderTemplate('invoice', record, seller, template.settings)
    : renderOrder('invoice', record, seller);
  printHTML(wrapDocument(sheet, `Invoice ${invoice.invoice_number}`));
}
