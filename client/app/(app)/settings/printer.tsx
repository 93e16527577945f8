import { PrinterSettings } from '../../../components/printer';

export default function ReceiptPrinterScreen() {
  return <PrinterSettings />;
}
